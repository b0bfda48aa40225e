#pragma once
// The sum in words written when the focus leaves the sum, and the VAT phrase the button
// "В том числе НДС" appends to the purpose of payment. Pure text functions (1251).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

inline constexpr std::size_t kPurposeReadLimit = 299;
inline constexpr std::size_t kVatRateReadLimit = 19;
inline constexpr std::size_t kVatRublesReadLimit = 19;
inline constexpr std::size_t kVatKopecksReadLimit = 4;

struct SumWordsUpdate {
  std::string words;            // for the amount-in-words control
  bool fillKopecksWithZeros;    // the kopecks control was empty and gets "00"
};
// Focus left the rubles or the kopecks control (texts as shown, read to 62 characters).
// Both empty: no words, and the kopecks stay empty.
SumWordsUpdate SumWordsOnLeave(std::string_view rublesText, std::string_view kopecksText);

// True when two sums in words say the same, letter case and blanks aside.
bool SameSumInWords(std::string_view a, std::string_view b);

// Position of the first letter of the last VAT phrase in the text («В т.ч. НДС ...»,
// «в том числе НДС», «НДС не облагается»), or nullopt.
std::optional<std::size_t> FindVatPhrase(std::string_view text);

// What the VAT button does with the purpose control.
struct VatNothingToDo {};
struct VatPhraseFound {
  std::size_t selectionStart;   // focus the purpose and select from here to its end
};
struct VatPhraseAdded {
  std::string purpose;          // the purpose control's new text
};
using VatButtonResult = std::variant<VatNothingToDo, VatPhraseFound, VatPhraseAdded>;

// The button pressed, given the control texts as shown (the read limits apply here). The
// rate «Без НДС» writes «НДС не облагается» in place of the amount phrase.
VatButtonResult ApplyVatPhrase(std::string_view purpose, std::string_view rate, std::string_view rubles,
                               std::string_view kopecks);
