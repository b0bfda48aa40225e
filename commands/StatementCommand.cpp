#include "commands/StatementCommand.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "program/CheckCommand.h"
#include "core/Clock.h"
#include "core/CodePage.h"
#include "core/DataPlaces.h"
#include "core/FileAccess.h"
#include "journal/Journal.h"
#include "exchange/StatementChecker.h"
#include "journal/StatementMatcher.h"
#include "journal/StatementMatching.h"

namespace {

constexpr const char* kCommand = "vyr --import-statement: ";

}  // namespace

int RunStatementCommand(const DataPlaces& places, const std::vector<std::filesystem::path>& files, std::ostream& out,
                        std::ostream& errors) {
  if (files.empty()) {
    errors << kCommand << Cp1251ToUtf8("укажите файлы выписок"_w) << '\n';
    return kExitUnusableInput;
  }
  std::string error;
  const auto journal = Journal::Open(places.FolderFor(DataKind::Journal), &error);
  if (!journal) {
    errors << kCommand << Cp1251ToUtf8(error) << '\n';
    return kExitUnusableInput;
  }
  if (!journal->Notice().empty()) errors << kCommand << Cp1251ToUtf8(journal->Notice()) << '\n';
  // Each debit reads a few pages of the index once: mapped, a million of them would all count
  // in the command's memory.
  journal->SetReadMapBytes(0);
  if (journal->NeedsRebuild()) {
    const RebuildOutcome outcome = journal->Rebuild({places.FolderFor(DataKind::History), {}});
    if (!outcome.completed) {
      errors << kCommand << Cp1251ToUtf8(outcome.error) << '\n';
      return kExitUnusableInput;
    }
  }
  int worst = kExitCorrect;
  for (const std::filesystem::path& file : files) {
    // Read line by line, each operation checked and matched as it comes: a statement of any
    // length is never held in memory.
    StatementReadResult statement;
    std::optional<StatementChecker> checker;
    std::optional<StatementMatcher> matcher;
    std::error_code failure;
    const bool read = ReadStatementFile(
        file, statement,
        [&] {
          checker.emplace(statement);
          // The command prints counts only: the orders matched are not kept.
          matcher.emplace(*journal, statement.accounts, !journal->ReadOnly(), CurrentTime(), false);
        },
        [&](StatementOperation&& operation) {
          checker->Add(operation);
          matcher->Add(operation);
        },
        failure);
    if (!read) {
      errors << kCommand << Cp1251ToUtf8(FileErrorMessage("прочитать"_w, file, failure)) << '\n';
      worst = kExitUnusableInput;
      continue;
    }
    const StatementCheck check = checker->Finish();
    if (!check.usable) {
      for (const std::string& fault : check.faults)
        errors << kCommand << file.string() << ": " << Cp1251ToUtf8(fault) << '\n';
      worst = kExitUnusableInput;
      continue;
    }
    const StatementMatch match = matcher->Finish();
    for (std::size_t i = 0; i < statement.accounts.size(); ++i)
      out << Cp1251ToUtf8(StatementAccountLine(statement.accounts[i], check.accounts[i], match.accounts[i])) << '\n';
    for (const std::string& fault : check.faults) out << Cp1251ToUtf8(fault) << '\n';
    for (const std::string& warning : check.warnings) out << Cp1251ToUtf8(warning) << '\n';
    for (std::size_t i = 0; i < statement.accounts.size(); ++i)
      for (const JournalDocument& order : match.accounts[i].withoutOperation)
        out << Cp1251ToUtf8(NotInStatementLine(statement.accounts[i], order)) << '\n';
    if (!match.error.empty()) {
      errors << kCommand << Cp1251ToUtf8(match.error) << '\n';
      worst = kExitUnusableInput;
    }
    if (!check.faults.empty()) worst = std::max(worst, kExitFaults);
  }
  return worst;
}
