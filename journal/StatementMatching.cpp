#include "journal/StatementMatching.h"

#include "core/CountsAndSums.h"
#include "exchange/ExchangeFormat.h"
#include "core/FormIdentity.h"
#include "journal/StatementMatcher.h"

StatementMatch MatchStatement(Journal& journal, const StatementReadResult& statement, bool mark, std::time_t now) {
  StatementMatcher matcher(journal, statement.accounts, mark, now);
  std::vector<MatchedOperation> operations;
  operations.reserve(statement.operations.size());
  for (const StatementOperation& operation : statement.operations) operations.push_back(matcher.Add(operation));
  StatementMatch match = matcher.Finish();
  // The mark belongs to the first operation of each order, which the order was matched by.
  std::vector<bool> seen(match.orders.size());
  for (MatchedOperation& operation : operations)
    if (operation.match == OperationMatch::Ours && !operation.repeated && !seen[operation.order]) {
      seen[operation.order] = true;
      operation.marked = match.markedOrders[operation.order];
    }
  match.operations = std::move(operations);
  return match;
}

std::string StatementAccountLine(const StatementAccount& account, const AccountTurnover& turnover,
                                 const AccountMatch& match) {
  return JoinText(account.account, " ", account.fromDate, "–"_w, account.toDate, ": остаток на начало "_w,
                  GroupedSum(account.opening), ", поступило "_w, GroupedSum(account.credited), ", списано "_w,
                  GroupedSum(account.debited), ", остаток на конец "_w, GroupedSum(account.closing),
                  "; "_w, CountedNoun(turnover.operations, kOperationNoun), ", исполнено наших: "_w,
                  std::to_string(match.ours), ", нет в журнале: "_w, std::to_string(match.notInJournal));
}

std::string NotInStatementLine(const StatementAccount& account, const JournalDocument& order) {
  return JoinText("счёт "_w, account.account, ": платежное поручение № "_w, order.number, " от "_w,
                  DocumentDateFromDay(order.day), " на "_w, GroupedSum(order.sumKopecks),
                  " есть в журнале, но не в выписке"_w);
}

