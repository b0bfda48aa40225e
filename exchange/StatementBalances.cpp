// The sums of statements, and whether a statement adds up (StatementChecker): each account's
// opening balance, what came in and what went out give its closing balance, and its
// operations give the turnover it states.

#include "exchange/BankStatement.h"
#include "core/CodePage.h"
#include "exchange/ExchangeFormat.h"
#include "core/SumLimit.h"
#include "exchange/StatementChecker.h"

bool AddKopecks(std::int64_t& total, std::int64_t value) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(total, value, &sum)) return false;
  total = sum;
  return true;
}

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
  StatementChecker checker(statement);
  for (const StatementOperation& operation : statement.operations) checker.Add(operation);
  return checker.Finish();
}
