// Whether a statement adds up: each account's opening balance, what came in and what went
// out give its closing balance, and its operations give the turnover it states.

#include "exchange/BankStatement.h"
#include "core/CodePage.h"
#include "exchange/ExchangeFormat.h"
#include "core/SumLimit.h"

namespace {

std::string AccountName(const StatementAccount& account) {
  return JoinText("счёт "_w, account.account.empty() ? std::string("без номера"_w) : account.account);
}

// "поступило": the operations give 100.00, the section states 150.00 (difference -50.00).
std::string TurnoverWarning(const StatementAccount& account, std::string_view what, std::int64_t operations,
                            std::int64_t stated) {
  return JoinText(AccountName(account), ": "_w, what, " по операциям "_w, KopecksText(operations),
                  ", в разделе счёта "_w, KopecksText(stated), " (разница "_w, KopecksText(operations - stated),
                  "): выписка выгружена не полностью"_w);
}

}  // namespace

std::string KopecksText(std::int64_t kopecks) {
  const bool negative = kopecks < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(kopecks) : static_cast<std::uint64_t>(kopecks);
  std::string text = std::to_string(magnitude / 100);
  const unsigned rest = static_cast<unsigned>(magnitude % 100);
  text += '.';
  text += static_cast<char>('0' + rest / 10);
  text += static_cast<char>('0' + rest % 10);
  return negative ? "-" + text : text;
}

bool ParseStatementSum(std::string_view text, std::int64_t& kopecks) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  const auto amount = ExchangeSumToFieldAmount(text);
  const auto value = amount ? FieldSumKopecks(*amount) : std::nullopt;
  if (!value) return false;
  kopecks = negative ? -*value : *value;
  return true;
}

StatementCheck CheckStatement(const StatementReadResult& statement) {
  StatementCheck check;
  if (!statement.isExchangeFile) {
    check.faults = statement.notes;
    if (check.faults.empty()) check.faults.emplace_back("файл не в формате обмена с банком"_w);
    return check;
  }
  if (statement.accounts.empty()) {
    check.faults.emplace_back("в файле нет раздела «СекцияРасчСчет»: это не выписка по счёту"_w);
    return check;
  }
  check.usable = true;
  check.accounts.resize(statement.accounts.size());
  for (const StatementOperation& operation : statement.operations) {
    if (operation.account == kNoStatementAccount) {
      const StatementParty& own = operation.debit ? operation.payer : operation.payee;
      check.warnings.push_back(JoinText("строка "_w, std::to_string(operation.line), ": "_w, operation.kind, " № "_w,
                                        operation.number, " от "_w, operation.date, " на "_w,
                                        KopecksText(operation.sumKopecks), " по счёту "_w, own.account,
                                        ": в выписке нет раздела этого счёта"_w));
      continue;
    }
    AccountTurnover& turnover = check.accounts[operation.account];
    ++turnover.operations;
    (operation.debit ? turnover.debited : turnover.credited) += operation.sumKopecks;
  }
  for (std::size_t i = 0; i < statement.accounts.size(); ++i) {
    const StatementAccount& account = statement.accounts[i];
    AccountTurnover& turnover = check.accounts[i];
    if (!account.missing.empty()) {
      std::string keys;
      for (const std::string& key : account.missing) keys += JoinText(keys.empty() ? "«"_w : ", «"_w, key, "»"_w);
      check.faults.push_back(JoinText(AccountName(account), ": нет суммы в строках "_w, keys));
      continue;
    }
    const std::int64_t computed = account.opening + account.credited - account.debited;
    turnover.balanced = computed == account.closing;
    if (!turnover.balanced)
      check.faults.push_back(JoinText(AccountName(account), ": остаток на начало "_w, KopecksText(account.opening),
                                      " + поступило "_w, KopecksText(account.credited), " - списано "_w,
                                      KopecksText(account.debited), " = "_w, KopecksText(computed),
                                      ", а остаток на конец "_w, KopecksText(account.closing), " (разница "_w,
                                      KopecksText(account.closing - computed), ")"_w));
    if (turnover.credited != account.credited)
      check.warnings.push_back(TurnoverWarning(account, "поступило"_w, turnover.credited, account.credited));
    if (turnover.debited != account.debited)
      check.warnings.push_back(TurnoverWarning(account, "списано"_w, turnover.debited, account.debited));
  }
  return check;
}
