#pragma once
// The match of a statement with the journal (StatementMatch), taken operation by operation: a
// statement read from a file line by line is matched without its operations kept. Each debit
// is looked up in the journal's index by its day and sum; what is kept grows by one
// fingerprint per operation (to know an operation listed twice), one per order matched and,
// unless told otherwise, the matched orders themselves. Texts are Windows-1251.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "journal/Journal.h"
#include "journal/StatementMatching.h"

class StatementMatcher {
 public:
  // With `mark`, every order matched and not yet executed gets the action «исполнен» with its
  // debit date, at `now`. Without `keepOrders`, StatementMatch::orders stays empty (the
  // command line prints only counts), so that a statement of a million of our orders holds none.
  StatementMatcher(Journal& journal, const std::vector<StatementAccount>& accounts, bool mark, std::time_t now,
                   bool keepOrders = true);
  MatchedOperation Add(const StatementOperation& operation);
  // The accounts' counts and the orders of their periods the statement does not hold
  // (StatementMatch::operations stays empty).
  StatementMatch Finish();

 private:
  // The marks waiting to be recorded, a block at a time (one durable step for each).
  void RecordPendingMarks();

  // The journal's order of the debit; nullopt when none (or the index could not be read: then
  // journalUnread_).
  std::optional<JournalDocument> FindOrder(const StatementOperation& operation, const std::string& account, int day);

  Journal& journal_;
  const std::vector<StatementAccount>& accounts_;
  bool mark_;
  std::time_t now_;
  bool keepOrders_;
  StatementMatch match_;
  bool journalUnread_ = false;  // the journal could not be read: nothing is matched
  std::unordered_set<std::string> executed_;
  // Made when a lookup needs it and dropped before the journal writes.
  std::optional<Journal::DayAndSumLookup> lookup_;
  std::vector<std::pair<std::int64_t, JournalDocument>> candidates_;
  std::unordered_set<std::uint64_t> seenOperations_;
  std::unordered_map<std::uint64_t, std::size_t> matchedOrders_;  // path fingerprint -> index of the order matched
  std::size_t orderCount_ = 0;
  std::vector<Journal::ExecutedMark> pendingMarks_;
  std::vector<std::size_t> pendingOrders_;  // index of the order matched of each pending mark
};
