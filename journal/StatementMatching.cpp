#include "journal/StatementMatching.h"

#include <unordered_map>
#include <unordered_set>

#include "exchange/ExchangeFormat.h"
#include "core/FormIdentity.h"

namespace {

std::string_view WithoutLeadingZeros(std::string_view number) {
  number = TrimBlanks(number);
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  return number;
}

std::string OrderKey(std::string_view account, std::string_view number, int day, std::int64_t sum) {
  return JoinText(account, "\t", WithoutLeadingZeros(number), "\t", std::to_string(day), "\t", std::to_string(sum));
}

}  // namespace

StatementMatch MatchStatement(Journal& journal, const StatementReadResult& statement, bool mark, std::time_t now) {
  StatementMatch match;
  match.operations.resize(statement.operations.size());
  match.accounts.resize(statement.accounts.size());

  JournalFilter filter;
  filter.formId = std::string(kPaymentOrderId);
  std::vector<JournalDocument> orders = journal.Find(filter, &match.error);
  const std::unordered_set<std::string> executed = journal.PathsWithAction(JournalAction::Executed, &match.error);
  if (!match.error.empty()) return match;

  std::unordered_map<std::string, std::size_t> byKey;
  byKey.reserve(orders.size());
  for (std::size_t i = 0; i < orders.size(); ++i)
    if (orders[i].readable)
      byKey.try_emplace(OrderKey(orders[i].payerAccount, orders[i].number, orders[i].day, orders[i].sumKopecks), i);

  std::unordered_set<std::string> seenOperations;
  std::unordered_map<std::size_t, std::size_t> matchedOrders;  // journal row -> index in match.orders
  for (std::size_t i = 0; i < statement.operations.size(); ++i) {
    const StatementOperation& operation = statement.operations[i];
    MatchedOperation& result = match.operations[i];
    if (operation.account == kNoStatementAccount) {
      result.match = OperationMatch::NoSection;
      continue;
    }
    const std::string& account = statement.accounts[operation.account].account;
    const int day = DayFromDocumentDate(operation.date);
    result.repeated = !seenOperations
                           .insert(JoinText(account, "\t", operation.kind, "\t",
                                            OrderKey({}, operation.number, day, operation.sumKopecks)))
                           .second;
    if (!operation.debit) {
      result.match = OperationMatch::Credit;
      continue;
    }
    AccountMatch& summary = match.accounts[operation.account];
    auto found = byKey.end();
    if (FormOfDocumentKind(operation.kind) == kPaymentOrderId) {
      for (const std::string& payer : {account, operation.payer.account, operation.payer.otherAccount}) {
        if (payer.empty()) continue;
        found = byKey.find(OrderKey(payer, operation.number, day, operation.sumKopecks));
        if (found != byKey.end()) break;
      }
    }
    if (found == byKey.end()) {
      result.match = OperationMatch::NotInJournal;
      if (!result.repeated) ++summary.notInJournal;
      continue;
    }
    result.match = OperationMatch::Ours;
    const auto [known, added] = matchedOrders.try_emplace(found->second, match.orders.size());
    if (added) match.orders.push_back(orders[found->second]);
    result.order = known->second;
    if (result.repeated) continue;
    ++summary.ours;
    const JournalDocument& order = match.orders[result.order];
    if (!mark || !added || executed.contains(order.path.string())) continue;
    std::string error;
    if (journal.RecordExecuted(order, now, operation.bookedOn, &error, &result.marked)) {
      if (result.marked) ++match.marked;
    } else if (match.error.empty()) {
      match.error = error;
    }
  }

  for (std::size_t a = 0; a < statement.accounts.size(); ++a) {
    const StatementAccount& account = statement.accounts[a];
    const int from = DayFromDocumentDate(account.fromDate), to = DayFromDocumentDate(account.toDate);
    if (from == 0 || to == 0) continue;
    for (std::size_t i = 0; i < orders.size(); ++i) {
      const JournalDocument& order = orders[i];
      if (order.payerAccount != account.account || order.day < from || order.day > to) continue;
      if (matchedOrders.contains(i) || executed.contains(order.path.string())) continue;
      match.accounts[a].withoutOperation.push_back(order);
    }
  }
  return match;
}

std::string StatementAccountLine(const StatementAccount& account, const AccountTurnover& turnover,
                                 const AccountMatch& match) {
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

