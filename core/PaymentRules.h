#pragma once
// The tables of the payment rules in force that change with the law: payer statuses
// (field 101), bases of a budget payment (106), the VAT rates, the payment queue. Each
// table names its source; the next amendment is an edit of one table. Windows-1251.

#include <span>
#include <string_view>

#include "core/BudgetPayee.h"
#include "core/BudgetRulesEdition.h"

struct CodeMeaning {
  std::string_view code;
  std::string_view meaning;
};

// Payer statuses accepted in field 101, with their meaning as the «Статус» vocabulary shows it.
std::span<const CodeMeaning> PayerStatuses();
bool IsPayerStatus(std::string_view code);

// What a rule makes of a value where it does not simply accept it.
enum class RuleVerdict { Accept, Warn, Refuse };

// Sets of payees (bits of BudgetPayee).
inline constexpr unsigned PayeeBit(BudgetPayee payee) { return 1u << static_cast<unsigned>(payee); }
inline constexpr unsigned kAnyPayee = 0x1F;

// One row of the statuses of an edition of the budget rules: the statuses it is about, the
// payees they are accepted for, what they get on the others, the message (after «Статус
// плательщика «NN» ») and, for a warning, the reason; and where the row comes from.
struct PayerStatusRule {
  std::string_view codes;  // two-digit codes, separated by spaces
  BudgetRulesEdition edition;
  unsigned payees;
  RuleVerdict elsewhere;
  std::string_view message;
  std::string_view reason;
  std::string_view source;
};
std::span<const PayerStatusRule> PayerStatusRules();
// The row of a status in an edition; nullptr for a status the edition does not provide.
const PayerStatusRule* PayerStatusRuleOf(std::string_view code, BudgetRulesEdition edition);

// Bases of a budget payment accepted in field 106.
std::span<const CodeMeaning> TaxBases();
bool IsTaxBasis(std::string_view code);
// The same by the edition: 58н adds the customs basis «ПР».
bool IsTaxBasisOf(std::string_view code, BudgetRulesEdition edition);

// VAT rates offered by the forms and the settings, the general rate first; the last
// entry is the VAT-free item, which writes kVatFreePhrase in place of an amount.
std::span<const std::string_view> VatRates();
std::string_view VatFreeRate();      // «Без НДС»
std::string_view VatFreePhrase();    // «НДС не облагается»
bool IsVatFree(std::string_view rate);

// Groups of the payment queue (field 21): 1 .. kLowestPaymentQueue.
inline constexpr int kLowestPaymentQueue = 5;
