#include "StatementCommand.h"

#include <algorithm>
#include <ostream>

#include "CheckCommand.h"
#include "Clock.h"
#include "CodePage.h"
#include "DataPlaces.h"
#include "ExchangeFormat.h"
#include "FileAccess.h"
#include "Journal.h"
#include "StatementMatching.h"

namespace {

constexpr const char* kCommand = "vyr --import-statement: ";

// "40702810400000004583 20.08.2018–23.08.2018: остаток на начало ..., поступило ..., списано ...,
// остаток на конец ...; операций 14, исполнено наших 0, нет в журнале 14"
std::string AccountLine(const StatementAccount& account, const AccountTurnover& turnover, const AccountMatch& match) {
  return JoinText(account.account, " ", account.fromDate, "–"_w, account.toDate, ": остаток на начало "_w,
                  KopecksText(account.opening), ", поступило "_w, KopecksText(account.credited), ", списано "_w,
                  KopecksText(account.debited), ", остаток на конец "_w, KopecksText(account.closing),
                  "; операций "_w, std::to_string(turnover.operations), ", исполнено наших "_w,
                  std::to_string(match.ours), ", нет в журнале "_w, std::to_string(match.notInJournal));
}

std::string NotInStatementLine(const StatementAccount& account, const JournalDocument& order) {
  return JoinText("счёт "_w, account.account, ": платежное поручение № "_w, order.number, " от "_w,
                  DocumentDateFromDay(order.day), " на "_w, KopecksText(order.sumKopecks),
                  " есть в журнале, но не в выписке"_w);
}

}  // namespace

int RunStatementCommand(const std::vector<std::filesystem::path>& files, std::ostream& out, std::ostream& errors) {
  if (files.empty()) {
    errors << kCommand << Cp1251ToUtf8("укажите файлы выписок"_w) << '\n';
    return kExitUnusableInput;
  }
  std::string error;
  const auto journal = Journal::Open(DataFolderFor(DataKind::Journal), &error);
  if (!journal) {
    errors << kCommand << Cp1251ToUtf8(error) << '\n';
    return kExitUnusableInput;
  }
  if (!journal->Notice().empty()) errors << kCommand << Cp1251ToUtf8(journal->Notice()) << '\n';
  if (journal->NeedsRebuild()) {
    const RebuildOutcome outcome = journal->Rebuild({DataFolderFor(DataKind::History), {}});
    if (!outcome.completed) {
      errors << kCommand << Cp1251ToUtf8(outcome.error) << '\n';
      return kExitUnusableInput;
    }
  }
  int worst = kExitCorrect;
  for (const std::filesystem::path& file : files) {
    std::error_code failure;
    const auto bytes = ReadWholeFile(file, failure);
    if (!bytes) {
      errors << kCommand << Cp1251ToUtf8(FileErrorMessage("прочитать"_w, file, failure)) << '\n';
      worst = kExitUnusableInput;
      continue;
    }
    const StatementReadResult statement = ReadStatementText(*bytes);
    const StatementCheck check = CheckStatement(statement);
    if (!check.usable) {
      for (const std::string& fault : check.faults)
        errors << kCommand << file.string() << ": " << Cp1251ToUtf8(fault) << '\n';
      worst = kExitUnusableInput;
      continue;
    }
    const StatementMatch match = MatchStatement(*journal, statement, !journal->ReadOnly(), CurrentTime());
    for (std::size_t i = 0; i < statement.accounts.size(); ++i)
      out << Cp1251ToUtf8(AccountLine(statement.accounts[i], check.accounts[i], match.accounts[i])) << '\n';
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
