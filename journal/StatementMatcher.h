#pragma once
// The match of a statement with the journal (StatementMatch), taken operation by operation: a
// statement read from a file line by line is matched without its operations kept. What it
// keeps grows with the journal's orders, and by one fingerprint per operation (to know an
// operation listed twice). Texts are Windows-1251.

#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "journal/Journal.h"
#include "journal/StatementMatching.h"

class StatementMatcher {
 public:
  // The journal's payment orders are read now; with `mark`, every order matched and not yet
  // executed gets the action «исполнен» with its debit date, at `now`.
  StatementMatcher(Journal& journal, const std::vector<StatementAccount>& accounts, bool mark, std::time_t now);
  MatchedOperation Add(const StatementOperation& operation);
  // The accounts' counts and the orders of their periods the statement does not hold
  // (StatementMatch::operations stays empty).
  StatementMatch Finish();

 private:
  // The marks waiting to be recorded, a block at a time (one durable step for each).
  void RecordPendingMarks();

  Journal& journal_;
  const std::vector<StatementAccount>& accounts_;
  bool mark_;
  std::time_t now_;
  StatementMatch match_;
  bool journalUnread_ = false;  // the journal could not be read: nothing is matched
  std::vector<JournalDocument> orders_;
  std::unordered_set<std::string> executed_;
  std::unordered_map<std::string, std::size_t> byKey_;
  std::unordered_set<std::uint64_t> seenOperations_;
  std::unordered_map<std::size_t, std::size_t> matchedOrders_;  // journal row -> index in match_.orders
  std::vector<Journal::ExecutedMark> pendingMarks_;
  std::vector<std::size_t> pendingOrders_;  // index in match_.orders of each pending mark
};
