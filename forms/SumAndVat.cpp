#include "forms/SumAndVat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/AmountInWords.h"
#include "core/CodePage.h"
#include "forms/FieldControls.h"
#include "core/PaymentRules.h"

namespace {

// Spellings of "В т.ч. НДС" / "в том числе НДС" with blanks removed; the first letter
// is matched in either case.
constexpr std::array<std::string_view, 2> kVatPatterns = {"втомчислеНДС"_w, "вт.ч.НДС"_w};
constexpr char kSmallVe = "в"_w[0];
constexpr char kCapitalVe = "В"_w[0];

// Kopeck fractions from this one up round up. Not one half: 12.45 kopecks become 13.
constexpr double kKopeckRoundUpFrom = 0.44444445;

// Beyond this a VAT amount in rubles cannot be held to the kopeck.
constexpr double kLargestVatAmount = 1e15;

bool IsBlank(char c) { return c == '\r' || c == '\n' || c == ' '; }

std::optional<std::size_t> FindPattern(std::string_view text, std::string_view pattern) {
  std::size_t next = pattern.size() - 1;  // pattern character expected next, from the end
  for (std::size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    if (IsBlank(c)) continue;
    if (c != pattern[next]) {
      next = pattern.size() - 1;
      continue;
    }
    if (next > 1) {
      --next;
      continue;
    }
    for (std::size_t k = i; k-- > 0;)
      if (text[k] == kSmallVe || text[k] == kCapitalVe) return k;
    return std::nullopt;
  }
  return std::nullopt;
}

// The leading decimal number of a text, as C reads it ("." as the point); 0 when the
// text does not start with one. Infinities and NaN are not numbers here.
double LeadingNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const auto isDigit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  if (!isDigit(pos) && !(pos < text.size() && text[pos] == '.' && isDigit(pos + 1))) return 0;
  double value = 0;
  const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), value);
  if (result.ec != std::errc()) return 0;
  return negative ? -value : value;
}

// The start of the last place where the text says `pattern`, blanks and letter case aside.
std::optional<std::size_t> FindIgnoringBlanksAndCase(std::string_view text, std::string_view pattern) {
  std::string stripped;
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsBlank(text[i])) continue;
    stripped += Cp1251ToUpper(text[i]);
    positions.push_back(i);
  }
  std::string wanted;
  for (char c : pattern)
    if (!IsBlank(c)) wanted += Cp1251ToUpper(c);
  const std::size_t found = stripped.rfind(wanted);
  if (wanted.empty() || found == std::string::npos) return std::nullopt;
  return positions[found];
}

std::string WithoutBlanksUpper(std::string_view text) {
  std::string out;
  for (char c : text)
    if (!IsBlank(c) && c != '\t') out += Cp1251ToUpper(c);
  return out;
}

std::size_t CountCarriageReturns(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += c == '\r';
  return count;
}

}  // namespace

SumWordsUpdate SumWordsOnLeave(std::string_view rublesText, std::string_view kopecksText) {
  rublesText = rublesText.substr(0, kAmountPartReadLimit);
  kopecksText = kopecksText.substr(0, kAmountPartReadLimit);
  // No sum typed is no sum: «Ноль рублей» would be a sum no one gave.
  if (rublesText.empty() && kopecksText.empty()) return {std::string(), false};
  return {AmountToWords(rublesText, kopecksText), kopecksText.empty()};
}

std::optional<std::size_t> FindVatPhrase(std::string_view text) {
  for (std::string_view pattern : kVatPatterns)
    if (auto found = FindPattern(text, pattern)) return found;
  return FindIgnoringBlanksAndCase(text, VatFreePhrase());
}

bool SameSumInWords(std::string_view a, std::string_view b) { return WithoutBlanksUpper(a) == WithoutBlanksUpper(b); }

VatButtonResult ApplyVatPhrase(std::string_view purposeText, std::string_view rateText,
                               std::string_view rublesText, std::string_view kopecksText) {
  std::string purpose(purposeText.substr(0, kPurposeReadLimit));
  const std::size_t carriageReturns = CountCarriageReturns(purpose);
  while (!purpose.empty() && (purpose.back() == '\r' || purpose.back() == '\n')) purpose.pop_back();

  if (auto found = FindVatPhrase(purpose)) return VatPhraseFound{*found};

  const std::string_view rate = rateText.substr(0, kVatRateReadLimit);
  if (rate.empty()) return VatNothingToDo{};
  const std::string_view rubles = rublesText.substr(0, kVatRublesReadLimit);
  const std::string_view kopecks = kopecksText.substr(0, kVatKopecksReadLimit);
  if (IsVatFree(rate)) {
    if (!purpose.empty() && carriageReturns < 3) purpose += "\r\n";
    if (!purpose.empty() && purpose.back() != '\n' && purpose.back() != ' ') purpose += ' ';
    purpose += VatFreePhrase();
    return VatPhraseAdded{std::move(purpose)};
  }
  if (rubles.empty() && kopecks.empty()) return VatNothingToDo{};

  const double percent = LeadingNumber(rate);
  const double sum = LeadingNumber(rubles) + LeadingNumber(kopecks) * 0.01;
  const double vat = percent * sum / (percent + 100);
  // A rate of -100 or below, or a sum beyond any account, gives no amount to write.
  if (!(vat >= 0 && vat < kLargestVatAmount)) return VatNothingToDo{};

  if (!purpose.empty() && carriageReturns < 3) purpose += "\r\n";
  if (purpose.empty() || purpose.back() == '\n' || purpose.back() == ' ')
    purpose += "В т.ч. НДС "_w;
  else
    purpose += " В т.ч. НДС "_w;
  purpose += rate;
  purpose += "% - ";

  auto wholeRubles = static_cast<std::int64_t>(std::trunc(vat));
  const double kopecksExact = (vat - static_cast<double>(wholeRubles)) * 100;
  const double fraction = kopecksExact - std::trunc(kopecksExact);
  auto wholeKopecks = static_cast<int>(fraction >= kKopeckRoundUpFrom ? std::ceil(kopecksExact)
                                                                     : std::floor(kopecksExact));
  if (wholeKopecks >= 100) {
    ++wholeRubles;
    wholeKopecks = 0;
  }

  if (wholeRubles != 0) {
    purpose += std::to_string(wholeRubles);
    AppendPluralWord(VatUnitWords(VatUnitRow::Rubles), static_cast<std::uint64_t>(wholeRubles % 1000), purpose);
  }
  purpose += static_cast<char>('0' + wholeKopecks / 10);
  purpose += static_cast<char>('0' + wholeKopecks % 10);
  AppendPluralWord(VatUnitWords(VatUnitRow::Kopecks), static_cast<std::uint64_t>(wholeKopecks), purpose);
  purpose += '.';
  return VatPhraseAdded{std::move(purpose)};
}
