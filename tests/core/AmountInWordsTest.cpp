#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/AmountInWords.h"
#include "tests/common/TestText.h"

namespace {

struct AmountCase {
  const char* rubles;
  const char* kopecks;
  const char* words;  // UTF-8
};

void ExpectAmounts(std::initializer_list<AmountCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("rubles '") + c.rubles + "', kopecks '" + c.kopecks + "'");
    EXPECT_EQ(U(AmountToWords(c.rubles, c.kopecks)), c.words);
  }
}

TEST(AmountToWords, WritesRublesWithTheRightNumberGenderAndGroups) {
  ExpectAmounts({
      {"", "", "Ноль рублей 00 копеек"},
      {"0", "00", "Ноль рублей 00 копеек"},
      {"1", "01", "Один рубль 01 копейка"},
      {"2", "22", "Два рубля 22 копейки"},
      {"11", "11", "Одиннадцать рублей 11 копеек"},
      {"111", "", "Сто одиннадцать рублей 00 копеек"},
      {"112", "", "Сто двенадцать рублей 00 копеек"},
      {"120", "", "Сто двадцать рублей 00 копеек"},
      {"105", "", "Сто пять рублей 00 копеек"},
      {"1000", "", "Одна тысяча рублей 00 копеек"},
      {"2002", "", "Две тысячи два рубля 00 копеек"},
      {"21000", "", "Двадцать одна тысяча рублей 00 копеек"},
      {"212000", "", "Двести двенадцать тысяч рублей 00 копеек"},
      {"1000000", "", "Один миллион рублей 00 копеек"},
      {"2000000", "", "Два миллиона рублей 00 копеек"},
      {"1001001001", "", "Один миллиард один миллион одна тысяча один рубль 00 копеек"},
      {"3000000000000", "", "Три триллиона рублей 00 копеек"},
      {"1234567", "05", "Один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь рублей 05 копеек"},
  });
}

// Faults that other programs have shipped in their sums in words.
TEST(AmountToWords, AvoidsTheKnownFaultsOfSumsInWords) {
  ExpectAmounts({
      {"57902", "14", "Пятьдесят семь тысяч девятьсот два рубля 14 копеек"},
      {"214623", "94", "Двести четырнадцать тысяч шестьсот двадцать три рубля 94 копейки"},
      {"41000", "", "Сорок одна тысяча рублей 00 копеек"},
      {"42000", "", "Сорок две тысячи рублей 00 копеек"},
      {"123451", "51", "Сто двадцать три тысячи четыреста пятьдесят один рубль 51 копейка"},
      {"1000139", "", "Один миллион сто тридцать девять рублей 00 копеек"},
      {"21", "58", "Двадцать один рубль 58 копеек"},
      {"20000", "", "Двадцать тысяч рублей 00 копеек"},
      {"10000", "25", "Десять тысяч рублей 25 копеек"},
  });
}

TEST(AmountToWords, NamesGroupsAboveTrillionsFromThousandsAgain) {
  ExpectAmounts({
      {"1000000000000000", "", "Одна тысяча триллионов рублей 00 копеек"},
      {"1000000000000000000", "", "Один миллион триллионов рублей 00 копеек"},
      {"2000000000001000", "", "Две тысячи триллионов одна тысяча рублей 00 копеек"},
  });
}

TEST(AmountToWords, KeepsKopecksInFiguresAsTyped) {
  ExpectAmounts({
      {"5", "5", "Пять рублей 5 копеек"},
      {"5", "0", "Пять рублей 00 копеек"},
      {"5", "000", "Пять рублей 00 копеек"},
      {"5", "03", "Пять рублей 03 копейки"},
      {"5", "100", "Пять рублей 100 копеек"},
      {"5", "101", "Пять рублей 101 копейка"},
  });
}

TEST(AmountToWords, ReadsOnlyTheLeadingDigitsOfATextThatIsNotANumber) {
  ExpectAmounts({
      {"12a3", "4x", "Двенадцать рублей 4 копейки"},
      {"abc", "-5", "Ноль рублей 00 копеек"},
      {" 7", "", "Ноль рублей 00 копеек"},
      {"7\xC0", "", "Семь рублей 00 копеек"},
  });
}

TEST(AmountToWords, IgnoresLeadingZerosEvenWhenTheyReachTheTrillionsGroup) {
  ExpectAmounts({
      {"007", "", "Семь рублей 00 копеек"},
      {"0000000000000005", "", "Пять рублей 00 копеек"},
      {"0001000", "", "Одна тысяча рублей 00 копеек"},
  });
}

std::size_t CountWord(const std::string& text, std::string_view word) {
  std::size_t count = 0;
  for (auto pos = text.find(word); pos != std::string::npos; pos = text.find(word, pos + word.size())) ++count;
  return count;
}

TEST(AmountToWords, WritesTheLongestFieldContentsInFull) {
  const std::string nines(63, '9');
  const std::string text = AmountToWords(nines, nines);
  EXPECT_LE(text.size(), 1000u);
  // 21 groups of 999 (the first capitalised); from thousands on every fourth group
  // repeats a unit word.
  EXPECT_EQ(CountWord(text, W("девятьсот девяносто девять ")), 20u);
  EXPECT_EQ(CountWord(text, W("тысяч ")), 5u);
  EXPECT_EQ(CountWord(text, W("миллионов ")), 5u);
  EXPECT_EQ(CountWord(text, W("миллиардов ")), 5u);
  EXPECT_EQ(CountWord(text, W("триллионов ")), 5u);
  EXPECT_EQ(U(text.substr(0, 27)), "Девятьсот девяносто девять ");
  const std::string ending = "рублей " + nines + " копеек";
  ASSERT_GT(text.size(), 77u);
  EXPECT_EQ(U(text.substr(text.size() - 77)), ending);
}

TEST(AmountToWords, NeverReturnsMoreThanAThousandCharacters) {
  const std::string text = AmountToWords(std::string(600, '7'), "");
  EXPECT_EQ(text.size(), 1000u);
}

enum Form { P, S, F };

TEST(AppendPluralWord, ChoosesTheFormByTheLastTwoDigits) {
  const PluralForms row{"P", "S", "F"};
  const struct {
    std::uint64_t count;
    Form form;
  } cases[] = {
      {0, P},   {1, S},   {2, F},    {4, F},    {5, P},    {9, P},    {10, P},
      {11, P},  {12, P},  {14, P},   {19, P},   {20, P},   {21, S},   {22, F},
      {25, P},  {100, P}, {101, S},  {104, F},  {111, P},  {112, P},  {114, P},
      {121, S}, {1000, P}, {1001, S}, {1012, P},
      {std::numeric_limits<std::uint64_t>::max(), P},  // ...615
  };
  for (const auto& c : cases) {
    std::string text = "x";
    AppendPluralWord(row, c.count, text);
    EXPECT_EQ(text, std::string("x") + "PSF"[c.form]) << "count " << c.count;
  }
}

TEST(UnitWords, AmountWordsEndWithASpaceAndKopeckWordsBeginWithOne) {
  const struct {
    const PluralForms& row;
    const char* plural;
    const char* single;
    const char* few;
  } cases[] = {
      {AmountUnitWords(AmountUnitRow::Rubles), "рублей ", "рубль ", "рубля "},
      {AmountUnitWords(AmountUnitRow::Thousands), "тысяч ", "тысяча ", "тысячи "},
      {AmountUnitWords(AmountUnitRow::Millions), "миллионов ", "миллион ", "миллиона "},
      {AmountUnitWords(AmountUnitRow::Billions), "миллиардов ", "миллиард ", "миллиарда "},
      {AmountUnitWords(AmountUnitRow::Trillions), "триллионов ", "триллион ", "триллиона "},
      {AmountUnitWords(AmountUnitRow::Kopecks), " копеек", " копейка", " копейки"},
      {VatUnitWords(VatUnitRow::Rubles), " рублей ", " рубль ", " рубля "},
      {VatUnitWords(VatUnitRow::Kopecks), " копеек", " копейка", " копейки"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U(c.row.plural), c.plural);
    EXPECT_EQ(U(c.row.single), c.single);
    EXPECT_EQ(U(c.row.few), c.few);
  }
}

}  // namespace
