#include "core/AmountInWords.h"

#include <array>
#include <cstddef>
#include <optional>

#include "core/CodePage.h"

namespace {

constexpr std::array<PluralForms, 6> kAmountUnits = {{
    {"рублей "_w, "рубль "_w, "рубля "_w},
    {"тысяч "_w, "тысяча "_w, "тысячи "_w},
    {"миллионов "_w, "миллион "_w, "миллиона "_w},
    {"миллиардов "_w, "миллиард "_w, "миллиарда "_w},
    {"триллионов "_w, "триллион "_w, "триллиона "_w},
    {" копеек"_w, " копейка"_w, " копейки"_w},
}};

constexpr std::array<PluralForms, 2> kVatUnits = {{
    {" рублей "_w, " рубль "_w, " рубля "_w},
    {" копеек"_w, " копейка"_w, " копейки"_w},
}};

struct NumberWord {
  int value;
  std::string_view word;
};

// Every number that has a word of its own; all others are composed from these.
constexpr std::array<NumberWord, 37> kNumberWords = {{
    {0, ""},
    {1, "один "_w},           {2, "два "_w},
    {3, "три "_w},            {4, "четыре "_w},
    {5, "пять "_w},           {6, "шесть "_w},
    {7, "семь "_w},           {8, "восемь "_w},
    {9, "девять "_w},         {10, "десять "_w},
    {11, "одиннадцать "_w},   {12, "двенадцать "_w},
    {13, "тринадцать "_w},    {14, "четырнадцать "_w},
    {15, "пятнадцать "_w},    {16, "шестнадцать "_w},
    {17, "семнадцать "_w},    {18, "восемнадцать "_w},
    {19, "девятнадцать "_w},  {20, "двадцать "_w},
    {30, "тридцать "_w},      {40, "сорок "_w},
    {50, "пятьдесят "_w},     {60, "шестьдесят "_w},
    {70, "семьдесят "_w},     {80, "восемьдесят "_w},
    {90, "девяносто "_w},     {100, "сто "_w},
    {200, "двести "_w},       {300, "триста "_w},
    {400, "четыреста "_w},    {500, "пятьсот "_w},
    {600, "шестьсот "_w},     {700, "семьсот "_w},
    {800, "восемьсот "_w},    {900, "девятьсот "_w},
}};

// "тысяча" is feminine: one and two thousand are "одна", "две".
constexpr std::array<NumberWord, 2> kFeminineWords = {{{1, "одна "_w}, {2, "две "_w}}};

constexpr std::string_view kZeroRubles = "ноль рублей "_w;
constexpr std::size_t kMaxAmountText = 1000;
constexpr int kThousandsGroup = static_cast<int>(AmountUnitRow::Thousands);
constexpr int kTrillionsGroup = static_cast<int>(AmountUnitRow::Trillions);

std::optional<std::string_view> FindWord(int value, bool feminine) {
  if (feminine)
    for (const auto& entry : kFeminineWords)
      if (entry.value == value) return entry.word;
  for (const auto& entry : kNumberWords)
    if (entry.value == value) return entry.word;
  return std::nullopt;
}

// The words of one group of three digits (0..999).
std::string GroupWords(int value, bool feminine) {
  if (auto word = FindWord(value, feminine)) return std::string(*word);
  std::string text;
  const int hundreds = value / 100;
  const int rest = value % 100;
  if (hundreds != 0) text += *FindWord(hundreds * 100, false);
  if (rest == 0) return text;
  if (auto word = FindWord(rest, feminine)) {
    text += *word;
  } else {
    text += *FindWord(rest / 10 * 10, false);
    text += *FindWord(rest % 10, feminine);
  }
  return text;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view LeadingDigits(std::string_view text) {
  std::size_t length = 0;
  while (length < text.size() && IsDecimalDigit(text[length])) ++length;
  return text.substr(0, length);
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

int DigitsValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Group 0 is rubles, 1..4 thousands to trillions; from group 5 on the names repeat
// from thousands, so the sixth group from the right counts as thousands again.
int GroupUnitRow(std::size_t groupIndex) {
  if (groupIndex <= static_cast<std::size_t>(kTrillionsGroup)) return static_cast<int>(groupIndex);
  return static_cast<int>((groupIndex - 1) % kTrillionsGroup) + 1;
}

std::string RublesInWords(std::string_view digits) {
  // Leading zeros are dropped first: padded with them, a small sum would reach the
  // trillions group and be read as "триллионов пять рублей".
  digits = WithoutLeadingZeros(digits);
  if (digits.empty()) return std::string(kZeroRubles);

  std::string text;
  std::size_t groupIndex = 0;
  for (std::size_t end = digits.size(); end > 0; ++groupIndex) {
    const std::size_t begin = end >= 3 ? end - 3 : 0;
    const int value = DigitsValue(digits.substr(begin, end - begin));
    end = begin;

    const int row = GroupUnitRow(groupIndex);
    std::string group = GroupWords(value, row == kThousandsGroup);
    if (groupIndex != 0 && row != kTrillionsGroup && group.empty()) continue;
    AppendPluralWord(kAmountUnits[row], static_cast<std::uint64_t>(value), group);
    text.insert(0, group);
  }
  return text;
}

}  // namespace

const PluralForms& AmountUnitWords(AmountUnitRow row) { return kAmountUnits[static_cast<int>(row)]; }

const PluralForms& VatUnitWords(VatUnitRow row) { return kVatUnits[static_cast<int>(row)]; }

void AppendPluralWord(const PluralForms& row, std::uint64_t count, std::string& text) { text += PluralWord(count, row); }

std::string AmountToWords(std::string_view rubles, std::string_view kopecks) {
  std::string text = RublesInWords(LeadingDigits(rubles));
  text[0] = Cp1251ToUpper(text[0]);

  const std::string_view kopeckDigits = LeadingDigits(kopecks);
  if (WithoutLeadingZeros(kopeckDigits).empty()) {
    text += "00";
  } else {
    text += kopeckDigits;
  }
  // The plural form depends on the last two digits only, so no long text can overflow.
  const std::size_t tail = kopeckDigits.size() >= 2 ? kopeckDigits.size() - 2 : 0;
  const int count = DigitsValue(kopeckDigits.substr(tail));
  AppendPluralWord(kAmountUnits[static_cast<int>(AmountUnitRow::Kopecks)],
                   static_cast<std::uint64_t>(count), text);

  if (text.size() > kMaxAmountText) text.resize(kMaxAmountText);
  return text;
}
