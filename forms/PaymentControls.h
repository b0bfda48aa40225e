#pragma once
// Control ids of the payment forms' dialog templates (139 order, 137 request) that the
// forms' handlers act on. The same ids serve both templates unless named per form.

#include <array>

namespace payment_controls {

inline constexpr int kSumRubles = 1008;     // SUM_NUMB, first control
inline constexpr int kSumKopecks = 1028;    // SUM_NUMB, second control
inline constexpr int kSumWords = 1009;      // SUM_TEXT, read-only
inline constexpr int kPurpose = 1014;       // NDS, purpose of payment
inline constexpr int kVatRate = 1023;       // NDS_PR
inline constexpr int kVatButton = 1048;     // "В том числе НДС"

// A BIC edit and the two controls the bank directory fills when it is left.
struct BankFillControls {
  int bic;
  int account;
  int name;
};
inline constexpr BankFillControls kPayerBank{1007, 1011, 1010};
inline constexpr BankFillControls kRecipientBank{1015, 1017, 1016};

// Payment order: leaving these completes the tax fields.
inline constexpr int kPayerStatus = 1025;   // SSTATUS
inline constexpr int kTaxPeriod = 1035;     // NALPER

// Payment order: the toggle "Плательщик:" and the payer controls it unlocks.
inline constexpr int kPayerToggle = 1036;
inline constexpr std::array<int, 7> kPayerToggled = {1003, 1021, 1005, 1004, 1010, 1007, 1011};

// Payment request: the toggle "Получатель:" and the recipient controls it unlocks.
inline constexpr int kRecipientToggle = 1026;
inline constexpr std::array<int, 7> kRecipientToggled = {1016, 1015, 1017, 1006, 1041, 1012, 1013};

}  // namespace payment_controls
