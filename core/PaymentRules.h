#pragma once
// The tables of the payment rules in force that change with the law: payer statuses
// (field 101), bases of a budget payment (106), the VAT rates, the payment queue. Each
// table names its source; the next amendment is an edit of one table. Windows-1251.

#include <span>
#include <string_view>

struct CodeMeaning {
  std::string_view code;
  std::string_view meaning;
};

// Payer statuses accepted in field 101, with their meaning as the «Статус» vocabulary shows it.
std::span<const CodeMeaning> PayerStatuses();
bool IsPayerStatus(std::string_view code);

// Bases of a budget payment accepted in field 106.
std::span<const CodeMeaning> TaxBases();
bool IsTaxBasis(std::string_view code);

// VAT rates offered by the forms and the settings, the general rate first; the last
// entry is the VAT-free item, which writes kVatFreePhrase in place of an amount.
std::span<const std::string_view> VatRates();
std::string_view VatFreeRate();      // «Без НДС»
std::string_view VatFreePhrase();    // «НДС не облагается»
bool IsVatFree(std::string_view rate);

// Groups of the payment queue (field 21): 1 .. kLowestPaymentQueue.
inline constexpr int kLowestPaymentQueue = 5;
