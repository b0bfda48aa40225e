#include "commands/ReindexCommand.h"

#include <ostream>

#include "program/CheckCommand.h"
#include "core/CodePage.h"
#include "core/CountsAndSums.h"
#include "core/DataPlaces.h"
#include "journal/Journal.h"

int RunReindexCommand(const DataPlaces& places, const std::vector<std::filesystem::path>& folders, std::ostream& out,
                      std::ostream& errors) {
  std::string error;
  const auto journal = Journal::Open(places.FolderFor(DataKind::Journal), &error);
  if (!journal) {
    errors << "vyr --reindex: " << Cp1251ToUtf8(error) << '\n';
    return kExitUnusableInput;
  }
  if (!journal->Notice().empty()) errors << "vyr --reindex: " << Cp1251ToUtf8(journal->Notice()) << '\n';
  const RebuildOutcome outcome = journal->Rebuild({places.FolderFor(DataKind::History), folders});
  if (!outcome.completed) {
    errors << "vyr --reindex: " << Cp1251ToUtf8(outcome.error) << '\n';
    return kExitUnusableInput;
  }
  out << Cp1251ToUtf8(std::string("Журнал документов построен: "_w) + CountedNoun(outcome.documents, kDocumentNoun) +
                      std::string(", из них нечитаемых: "_w) + std::to_string(outcome.unreadable) + "; " +
                      CountedNoun(outcome.actions, kActionNoun) + std::string(" в журнале действий"_w))
      << '\n';
  if (outcome.skippedLogLines > 0)
    out << Cp1251ToUtf8("Строк журнала действий не прочитано: "_w) << outcome.skippedLogLines << '\n';
  return kExitCorrect;
}
