#pragma once
// Account statements of bank clients in the 1CClientBankExchange format: each account's
// section (period, opening balance, turnover, closing balance) and the period's operations,
// read with the tolerance of the document import, and the check that the balances add up.
// Sums are kopecks; texts are Windows-1251.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/BankExchange.h"
#include "core/FieldMap.h"

inline constexpr std::size_t kNoStatementAccount = static_cast<std::size_t>(-1);

// One "СекцияРасчСчет". A value missing or not a sum is named in `missing` and counts as 0.
struct StatementAccount {
  std::size_t line = 0;
  std::string account;
  std::string fromDate, toDate;  // DD.MM.YYYY (as written when not a date)
  std::int64_t opening = 0, credited = 0, debited = 0, closing = 0;
  std::vector<std::string> missing;  // the keys: "КонечныйОстаток"
  bool operator==(const StatementAccount&) const = default;
};

struct StatementParty {
  std::string account;  // the settlement account, or the account when there is none
  std::string otherAccount;  // the other of the two account keys, when it differs
  std::string name, inn, kpp, bik, bank, correspondent;
  bool operator==(const StatementParty&) const = default;
};

// One operation: a document section with "ДатаСписано" (a debit) or "ДатаПоступило" (a credit).
struct StatementOperation {
  std::size_t line = 0;
  std::string kind;  // "Платежное поручение", "Банковский ордер"...
  std::string number, date;
  std::int64_t sumKopecks = 0;
  bool debit = false;
  std::string bookedOn;  // the debit date of a debit, the credit date of a credit
  StatementParty payer, payee;
  std::string purpose;
  std::size_t account = kNoStatementAccount;  // its section in `accounts`, when it has one
  // The payer of a credit, the payee of a debit.
  const StatementParty& Counterparty() const { return debit ? payee : payer; }
  bool operator==(const StatementOperation&) const = default;
};

// A document section with neither "ДатаСписано" nor "ДатаПоступило": not an operation of the
// account, left out of the statement's sums.
struct StatementLeftOut {
  std::size_t line = 0;
  std::string kind, number;
  bool operator==(const StatementLeftOut&) const = default;
};

struct StatementReadResult {
  bool isExchangeFile = false;  // false: not the format at all (`notes` says why)
  ExchangeEncoding encoding = ExchangeEncoding::Windows1251;
  std::vector<StatementAccount> accounts;
  std::vector<StatementOperation> operations;
  std::vector<std::string> unread;  // "строка N: ..." of sections not taken as operations
  std::vector<StatementLeftOut> leftOut;
  std::vector<std::string> skipped;  // "строка N: ..." of lines over kStatementLineLimit, passed over
  std::vector<std::string> notes;   // what was read leniently
};

// Reads a whole file. An operation belongs to the section of its own account (the payer's
// of a debit, the payee's of a credit); in a file with one section, every operation does:
// the party fields of real statements carry anonymised or correspondent accounts.
StatementReadResult ReadStatementText(std::string_view bytes);

// The longest line of a statement file ReadStatementFile takes (1 MiB; a real line is a key and
// a value of at most a few hundred characters). A longer line is passed over and named.
inline constexpr std::size_t kStatementLineLimit = 1024 * 1024;

// Reads a statement file as ReadStatementText reads its bytes, without keeping the file or its
// operations in memory: the file is read three times line by line (its code page, its account
// sections, then the rest). `statement` receives everything but the operations; `accountsKnown`
// hears when its accounts are there, then each operation, its section assigned, goes to `take`.
// False with `error` when the file cannot be read.
bool ReadStatementFile(const std::filesystem::path& file, StatementReadResult& statement,
                       const std::function<void()>& accountsKnown,
                       const std::function<void(StatementOperation&&)>& take, std::error_code& error);

// The kind of an operation for a "ВидОплаты" code ("17" is «Банковский ордер»); empty when unknown.
std::string_view OperationKindOfCode(std::string_view code);

// What the operations of one account add up to.
struct AccountTurnover {
  std::size_t operations = 0;
  std::int64_t credited = 0, debited = 0;
  bool balanced = false;  // opening + credited − debited == closing, every value present
  bool overflowed = false;  // the operations add up past the largest sum (kLargestKopecksTotal)
};

// The largest total the check adds operations up to: 64-bit kopecks, 92 233 720 368 547 758.07.
inline constexpr std::int64_t kLargestKopecksTotal = INT64_MAX;
// `total` + `value` unless that leaves the 64-bit kopecks: false, `total` unchanged, then.
bool AddKopecks(std::int64_t& total, std::int64_t value);

struct StatementCheck {
  bool usable = false;              // false: not a statement at all (`faults` says why)
  std::vector<AccountTurnover> accounts;  // as `accounts` of the statement
  std::vector<std::string> faults;        // the statement does not add up
  std::vector<std::string> warnings;      // a partial export, operations of no section
};

StatementCheck CheckStatement(const StatementReadResult& statement);

// The record «Добавить в контрагенты» stores for the counterparty of an operation: a recipient
// of payment orders ("0401060##Получатель"), with its account, bank, BIK and correspondent
// account. Empty when the counterparty has neither a name nor an INN.
RequisiteRecords CounterpartyRecordOf(const StatementOperation& operation);

// "1234.56" of kopecks ("-12.30" below zero), as the exchange format writes a sum; texts for a
// reader take GroupedSum.
std::string KopecksText(std::int64_t kopecks);
// A sum of the format ("1234.56", "-5", "1 234,5") in kopecks; false when it is not one.
bool ParseStatementSum(std::string_view text, std::int64_t& kopecks);
