#include "commands/ReportCommand.h"

#include <ostream>

#include "program/CheckCommand.h"
#include "core/CodePage.h"
#include "core/DataPlaces.h"
#include "core/FileAccess.h"
#include "journal/Journal.h"
#include "journal/PaymentReportTable.h"

int RunReportCommand(const DataPlaces& places, std::string_view fromUtf8, std::string_view toUtf8,
                     const std::filesystem::path& csv, std::ostream& out, std::ostream& errors,
                     std::string_view ownInn) {
  const int from = DayFromDocumentDate(fromUtf8);
  const int to = DayFromDocumentDate(toUtf8);
  if (from == 0 || to == 0) {
    errors << "vyr --report: " << Cp1251ToUtf8("даты периода пишутся как ДД.ММ.ГГГГ"_w) << '\n';
    return kExitUnusableInput;
  }
  if (from > to) {
    errors << "vyr --report: " << Cp1251ToUtf8("начало периода позже его конца"_w) << '\n';
    return kExitUnusableInput;
  }
  std::string error;
  const auto journal = Journal::Open(places.FolderFor(DataKind::Journal), &error);
  if (!journal) {
    errors << "vyr --report: " << Cp1251ToUtf8(error) << '\n';
    return kExitUnusableInput;
  }
  if (!journal->Notice().empty()) errors << "vyr --report: " << Cp1251ToUtf8(journal->Notice()) << '\n';
  // A journal never built is built first: the report is of every document the program knows.
  if (journal->NeedsRebuild()) {
    const RebuildOutcome outcome = journal->Rebuild({places.FolderFor(DataKind::History), {}});
    if (!outcome.completed) {
      errors << "vyr --report: " << Cp1251ToUtf8(outcome.error) << '\n';
      return kExitUnusableInput;
    }
  }
  const auto lines = journal->PaymentReport(from, to, &error, ownInn);
  if (!error.empty()) {
    errors << "vyr --report: " << Cp1251ToUtf8(error) << '\n';
    return kExitUnusableInput;
  }
  const std::string table = PaymentReportCsv(PaymentReportRows(lines));
  if (csv.empty()) {
    out << table.substr(3);  // no byte-order mark on a terminal
    return kExitCorrect;
  }
  if (const std::error_code failure = ReplaceFileContents(csv, table)) {
    errors << "vyr --report: " << Cp1251ToUtf8(FileErrorMessage("записать"_w, csv, failure)) << '\n';
    return kExitUnusableInput;
  }
  return kExitCorrect;
}
