#pragma once
// A bank statement against the journal: the debits that are our payment orders (the same
// payer account, number, date and sum) are marked executed with their debit date; what is
// left over on either side is listed. No document file is changed. Texts are Windows-1251.

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "exchange/BankStatement.h"
#include "journal/Journal.h"

enum class OperationMatch {
  Credit,        // money that came in
  Ours,          // a debit that is a payment order of the journal
  NotInJournal,  // a debit the journal does not know
  NoSection,     // an operation of an account the statement has no section for
};

struct MatchedOperation {
  OperationMatch match = OperationMatch::NotInJournal;
  std::size_t order = 0;      // of an Ours: its index in StatementMatch::orders
  bool marked = false;        // marked executed by this load (set by MatchStatement)
  bool repeated = false;      // the same operation once more (account, kind, number, date, sum)
};

struct AccountMatch {
  std::size_t ours = 0;          // debits that are our orders
  std::size_t notInJournal = 0;  // debits the journal does not know
  // Orders of the journal from this account dated in the section's period, neither in the
  // statement nor executed before.
  std::vector<JournalDocument> withoutOperation;
};

struct StatementMatch {
  std::vector<MatchedOperation> operations;  // as the statement's operations
  std::vector<AccountMatch> accounts;        // as the statement's accounts
  std::vector<JournalDocument> orders;       // the journal's orders the debits are
  std::size_t marked = 0;
  std::vector<bool> markedOrders;  // one per order matched (as `orders`): marked executed by this load
  std::string error;  // why a mark or the journal could not be read or written; empty when all went well
};

// Matches the statement's operations with the journal's payment orders; with `mark`, every
// order matched and not yet executed gets the action «исполнен» with its debit date, at `now`.
StatementMatch MatchStatement(Journal& journal, const StatementReadResult& statement, bool mark, std::time_t now);

// The account's line of a loaded statement: "40702810400000004583 20.08.2018–23.08.2018: остаток
// на начало 490 661,75, поступило ..., списано ..., остаток на конец ...; 14 операций, исполнено
// наших: 0, нет в журнале: 14" (sums and counts as GroupedSum and CountedNoun write them).
std::string StatementAccountLine(const StatementAccount& account, const AccountTurnover& turnover,
                                 const AccountMatch& match);
// "счёт ...: платежное поручение № 17 от ... на ... есть в журнале, но не в выписке".
std::string NotInStatementLine(const StatementAccount& account, const JournalDocument& order);
