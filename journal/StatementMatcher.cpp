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

// An order matched is known by a fingerprint of its path, which a rebuild beside this run keeps
// (its rows are numbered anew): eight bytes an order, as for the operations.
std::uint64_t PathFingerprint(const std::filesystem::path& path) { return std::hash<std::string>{}(path.string()); }

}  // namespace

StatementMatcher::StatementMatcher(Journal& journal, const std::vector<StatementAccount>& accounts, bool mark,
                                   std::time_t now, bool keepOrders)
    : journal_(journal), accounts_(accounts), mark_(mark), now_(now), keepOrders_(keepOrders) {
  match_.accounts.resize(accounts.size());
  executed_ = journal.PathsWithAction(JournalAction::Executed, &match_.error);
  if (!match_.error.empty()) journalUnread_ = true;
}

std::optional<JournalDocument> StatementMatcher::FindOrder(const StatementOperation& operation,
                                                          const std::string& account, int day) {
  if (!lookup_) lookup_.emplace(journal_.LookupByDayAndSum(kPaymentOrderId));
  if (!lookup_->Find(day, operation.sumKopecks, candidates_, &match_.error)) {
    journalUnread_ = true;
    return std::nullopt;
  }
  const std::string_view number = WithoutLeadingZeros(operation.number);
  // The section's account first, then the operation's own; among orders of one account the
  // newest row.
  for (const std::string& payer : {account, operation.payer.account, operation.payer.otherAccount}) {
    if (payer.empty()) continue;
    for (auto& [row, order] : candidates_)
      if (order.readable && order.payerAccount == payer && WithoutLeadingZeros(order.number) == number)
        return std::move(order);
  }
  return std::nullopt;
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
  std::optional<JournalDocument> found;
  if (FormOfDocumentKind(operation.kind) == kPaymentOrderId) found = FindOrder(operation, account, day);
  if (journalUnread_) return MatchedOperation{};
  if (!found) {
    result.match = OperationMatch::NotInJournal;
    if (!result.repeated) ++summary.notInJournal;
    return result;
  }
  result.match = OperationMatch::Ours;
  const auto [known, added] = matchedOrders_.try_emplace(PathFingerprint(found->path), orderCount_);
  if (added) {
    ++orderCount_;
    if (keepOrders_) match_.orders.push_back(*found);
  }
  result.order = known->second;
  if (result.repeated) return result;
  ++summary.ours;
  if (!mark_ || !added || executed_.contains(found->path.string())) return result;
  // Recorded with the block it falls into: whether it was marked is known in
  // StatementMatch::markedOrders once the match is finished.
  pendingMarks_.push_back({std::move(*found), operation.bookedOn});
  pendingOrders_.push_back(result.order);
  if (pendingMarks_.size() == kJournalBlock) RecordPendingMarks();
  return result;
}

void StatementMatcher::RecordPendingMarks() {
  if (pendingMarks_.empty()) return;
  // The lookup's query is made again after the write, on the connection the journal then has.
  lookup_.reset();
  std::string error;
  std::vector<bool> marked;
  if (journal_.RecordExecutedAll(pendingMarks_, now_, &error, &marked)) {
    match_.markedOrders.resize(orderCount_);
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
  lookup_.reset();
  match_.markedOrders.resize(orderCount_);
  for (std::size_t a = 0; a < accounts_.size(); ++a) {
    const StatementAccount& account = accounts_[a];
    const int from = DayFromDocumentDate(account.fromDate), to = DayFromDocumentDate(account.toDate);
    if (from == 0 || to == 0) continue;
    JournalFilter period;
    period.formId = std::string(kPaymentOrderId);
    period.fromDay = from;
    period.toDay = to;
    std::vector<JournalDocument>& missing = match_.accounts[a].withoutOperation;
    journal_.ForEach(
        period,
        [&](std::int64_t, JournalDocument&& order) {
          if (order.payerAccount != account.account || matchedOrders_.contains(PathFingerprint(order.path)) ||
              executed_.contains(order.path.string()))
            return;
          missing.push_back(std::move(order));
        },
        &match_.error);
  }
  return std::move(match_);
}
