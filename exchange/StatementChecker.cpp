#include "exchange/StatementChecker.h"

#include "core/CountsAndSums.h"
#include "core/CodePage.h"
#include "exchange/ExchangeFormat.h"

namespace {

std::string AccountName(const StatementAccount& account) {
  return JoinText("счёт "_w, account.account.empty() ? std::string("без номера"_w) : account.account);
}

// "поступило": the operations give 100.00, the section states 150.00 (difference -50.00).
std::string TurnoverWarning(const StatementAccount& account, std::string_view what, std::int64_t operations,
                            std::int64_t stated) {
  return JoinText(AccountName(account), ": "_w, what, " по операциям "_w, GroupedSum(operations),
                  ", в разделе счёта "_w, GroupedSum(stated), " (разница "_w, GroupedSum(operations - stated),
                  "): выписка выгружена не полностью"_w);
}

// The differences between two sections of one account and period: "остаток на начало 1000.00 и
// 5000000.00, ..."; empty when they agree.
std::string SectionDifferences(const StatementAccount& first, const StatementAccount& second) {
  const std::pair<std::string_view, std::int64_t StatementAccount::*> values[] = {
      {"остаток на начало"_w, &StatementAccount::opening},
      {"поступило"_w, &StatementAccount::credited},
      {"списано"_w, &StatementAccount::debited},
      {"остаток на конец"_w, &StatementAccount::closing}};
  std::string differences;
  for (const auto& [name, value] : values) {
    if (first.*value == second.*value) continue;
    differences += JoinText(differences.empty() ? "" : ", ", name, " ", GroupedSum(first.*value), " и "_w,
                            GroupedSum(second.*value));
  }
  return differences;
}

}  // namespace

StatementChecker::StatementChecker(const StatementReadResult& statement) : statement_(statement) {
  check_.accounts.resize(statement.accounts.size());
}

void StatementChecker::Add(const StatementOperation& operation) {
  const StatementReadResult& statement = statement_;
  StatementCheck& check = check_;
  if (operation.account == kNoStatementAccount) {
    const StatementParty& own = operation.debit ? operation.payer : operation.payee;
    check.warnings.push_back(JoinText("строка "_w, std::to_string(operation.line), ": "_w, operation.kind, " № "_w,
                                      operation.number, " от "_w, operation.date, " на "_w,
                                      GroupedSum(operation.sumKopecks), " по счёту "_w, own.account,
                                      ": в выписке нет раздела этого счёта"_w));
    return;
  }
  AccountTurnover& turnover = check.accounts[operation.account];
  ++turnover.operations;
  std::int64_t& total = operation.debit ? turnover.debited : turnover.credited;
  if (!turnover.overflowed && !AddKopecks(total, operation.sumKopecks)) {
    turnover.overflowed = true;
    check.faults.push_back(JoinText(AccountName(statement.accounts[operation.account]), ": "_w,
                                    operation.debit ? "списано"_w : "поступило"_w, " по операциям больше "_w,
                                    GroupedSum(kLargestKopecksTotal),
                                    ", наибольшей суммы, которую программа складывает: выписку нельзя сверить"_w));
  }
}

StatementCheck StatementChecker::Finish() {
  const StatementReadResult& statement = statement_;
  if (!statement.isExchangeFile) {
    StatementCheck refused;
    refused.faults = statement.notes;
    if (refused.faults.empty()) refused.faults.emplace_back("файл не в формате обмена с банком"_w);
    return refused;
  }
  if (statement.accounts.empty()) {
    StatementCheck refused;
    refused.faults.emplace_back("в файле нет раздела «СекцияРасчСчет»: это не выписка по счёту"_w);
    return refused;
  }
  StatementCheck& check = check_;
  check.usable = true;
  if (!statement.leftOut.empty()) {
    std::string which;
    for (const StatementLeftOut& document : statement.leftOut)
      which += JoinText(which.empty() ? "" : "; ", "строка "_w, std::to_string(document.line), ": "_w, document.kind,
                        " № "_w, document.number);
    check.warnings.push_back(JoinText("пропущены документы без «ДатаСписано» и «ДатаПоступило», не операции по счёту: "_w,
                                      std::to_string(statement.leftOut.size()), " ("_w, which, ")"));
  }
  for (std::size_t i = 0; i < statement.accounts.size(); ++i) {
    const StatementAccount& account = statement.accounts[i];
    AccountTurnover& turnover = check.accounts[i];
    // A second section of the account for the same period: its operations went to the first,
    // and both must say the same.
    std::size_t first = 0;
    while (first < i && (statement.accounts[first].account != account.account ||
                         statement.accounts[first].fromDate != account.fromDate ||
                         statement.accounts[first].toDate != account.toDate))
      ++first;
    if (first < i) {
      const StatementAccount& earlier = statement.accounts[first];
      const std::string differences = SectionDifferences(earlier, account);
      if (!differences.empty() || earlier.missing != account.missing)
        check.faults.push_back(JoinText(AccountName(account), ": два раздела за "_w, account.fromDate, "–"_w,
                                        account.toDate, " не сходятся (строки "_w, std::to_string(earlier.line),
                                        " и "_w, std::to_string(account.line), "): "_w,
                                        differences.empty() ? std::string("в одном нет сумм"_w) : differences));
      turnover.balanced = check.accounts[first].balanced && differences.empty();
      continue;
    }
    if (turnover.overflowed) continue;
    if (!account.missing.empty()) {
      std::string keys;
      for (const std::string& key : account.missing) keys += JoinText(keys.empty() ? "«"_w : ", «"_w, key, "»"_w);
      check.faults.push_back(JoinText(AccountName(account), ": нет суммы в строках "_w, keys));
      continue;
    }
    // Each value is at most 17 digits of kopecks (ParseStatementSum): this cannot overflow.
    const std::int64_t computed = account.opening + account.credited - account.debited;
    turnover.balanced = computed == account.closing;
    if (!turnover.balanced)
      check.faults.push_back(JoinText(AccountName(account), ": остаток на начало "_w, GroupedSum(account.opening),
                                      " + поступило "_w, GroupedSum(account.credited), " - списано "_w,
                                      GroupedSum(account.debited), " = "_w, GroupedSum(computed),
                                      ", а остаток на конец "_w, GroupedSum(account.closing), " (разница "_w,
                                      GroupedSum(account.closing - computed), ")"_w));
    if (turnover.credited != account.credited)
      check.warnings.push_back(TurnoverWarning(account, "поступило"_w, turnover.credited, account.credited));
    if (turnover.debited != account.debited)
      check.warnings.push_back(TurnoverWarning(account, "списано"_w, turnover.debited, account.debited));
  }
  for (const std::string& line : statement.skipped) check.warnings.push_back(line);
  return check;
}
