#include "journal/StatementMatcher.h"

#include <functional>

#include "core/FormIdentity.h"
#include "exchange/ExchangeFormat.h"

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

StatementMatcher::StatementMatcher(Journal& journal, const std::vector<StatementAccount>& accounts, bool mark,
                                   std::time_t now)
    : journal_(journal), accounts_(accounts), mark_(mark), now_(now) {
  match_.accounts.resize(accounts.size());
  JournalFilter filter;
  filter.formId = std::string(kPaymentOrderId);
  orders_ = journal.Find(filter, &match_.error);
  executed_ = journal.PathsWithAction(JournalAction::Executed, &match_.error);
  if (!match_.error.empty()) {
    journalUnread_ = true;
    return;
  }
  byKey_.reserve(orders_.size());
  for (std::size_t i = 0; i < orders_.size(); ++i)
    if (orders_[i].readable)
      byKey_.try_emplace(OrderKey(orders_[i].payerAccount, orders_[i].number, orders_[i].day, orders_[i].sumKopecks), i);
}

MatchedOperation StatementMatcher::Add(const StatementOperation& operation) {
  MatchedOperation result;
  if (journalUnread_) return result;
  if (operation.account == kNoStatementAccount) {
    result.match = OperationMatch::NoSection;
    return result;
  }
  const std::string& account = accounts_[operation.account].account;
  const int day = DayFromDocumentDate(operation.date);
  // A fingerprint of the operation's identity, not the text: a statement of a million
  // operations keeps eight bytes of each.
  result.repeated = !seenOperations_
                         .insert(std::hash<std::string>{}(JoinText(
                             account, "\t", operation.kind, "\t", OrderKey({}, operation.number, day, operation.sumKopecks))))
                         .second;
  if (!operation.debit) {
    result.match = OperationMatch::Credit;
    return result;
  }
  AccountMatch& summary = match_.accounts[operation.account];
  auto found = byKey_.end();
  if (FormOfDocumentKind(operation.kind) == kPaymentOrderId) {
    for (const std::string& payer : {account, operation.payer.account, operation.payer.otherAccount}) {
      if (payer.empty()) continue;
      found = byKey_.find(OrderKey(payer, operation.number, day, operation.sumKopecks));
      if (found != byKey_.end()) break;
    }
  }
  if (found == byKey_.end()) {
    result.match = OperationMatch::NotInJournal;
    if (!result.repeated) ++summary.notInJournal;
    return result;
  }
  result.match = OperationMatch::Ours;
  const auto [known, added] = matchedOrders_.try_emplace(found->second, match_.orders.size());
  if (added) match_.orders.push_back(orders_[found->second]);
  result.order = known->second;
  if (result.repeated) return result;
  ++summary.ours;
  const JournalDocument& order = match_.orders[result.order];
  if (!mark_ || !added || executed_.contains(order.path.string())) return result;
  // Recorded with the block it falls into: whether it was marked is known in
  // StatementMatch::markedOrders once the match is finished.
  pendingMarks_.push_back({order, operation.bookedOn});
  pendingOrders_.push_back(result.order);
  if (pendingMarks_.size() == kJournalBlock) RecordPendingMarks();
  return result;
}

void StatementMatcher::RecordPendingMarks() {
  if (pendingMarks_.empty()) return;
  std::string error;
  std::vector<bool> marked;
  if (journal_.RecordExecutedAll(pendingMarks_, now_, &error, &marked)) {
    match_.markedOrders.resize(match_.orders.size());
    for (std::size_t i = 0; i < marked.size(); ++i)
      if (marked[i]) {
        match_.markedOrders[pendingOrders_[i]] = true;
        ++match_.marked;
      }
  } else if (match_.error.empty()) {
    match_.error = error;
  }
  pendingMarks_.clear();
  pendingOrders_.clear();
}

StatementMatch StatementMatcher::Finish() {
  if (journalUnread_) return std::move(match_);
  RecordPendingMarks();
  match_.markedOrders.resize(match_.orders.size());
  for (std::size_t a = 0; a < accounts_.size(); ++a) {
    const StatementAccount& account = accounts_[a];
    const int from = DayFromDocumentDate(account.fromDate), to = DayFromDocumentDate(account.toDate);
    if (from == 0 || to == 0) continue;
    for (std::size_t i = 0; i < orders_.size(); ++i) {
      const JournalDocument& order = orders_[i];
      if (order.payerAccount != account.account || order.day < from || order.day > to) continue;
      if (matchedOrders_.contains(i) || executed_.contains(order.path.string())) continue;
      match_.accounts[a].withoutOperation.push_back(order);
    }
  }
  return std::move(match_);
}
