#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "forms/SumAndVat.h"
#include "tests/common/TestText.h"

namespace {

// The purpose text after the button, in UTF-8; "(nothing)" or "(found N)" otherwise.
std::string Press(const std::string& purpose, const std::string& rate, const std::string& rubles,
                  const std::string& kopecks) {
  const VatButtonResult result = ApplyVatPhrase(W(purpose), W(rate), W(rubles), W(kopecks));
  if (const auto* added = std::get_if<VatPhraseAdded>(&result)) return U(added->purpose);
  if (const auto* found = std::get_if<VatPhraseFound>(&result))
    return "(found " + std::to_string(found->selectionStart) + ")";
  return "(nothing)";
}

TEST(VatPhrase, IsNotAppendedTwiceWhateverPhraseTheButtonWrote) {
  for (const char* purpose : {"Оплата\r\nНДС не облагается", "Оплата НДС  НЕ облагается.", "Оплата\r\nВ т.ч. НДС 22% - 1 рубль 00 копеек."}) {
    for (const char* rate : {"22", "Без НДС"}) {
      const VatButtonResult result = ApplyVatPhrase(W(purpose), W(rate), "1200", "00");
      EXPECT_TRUE(std::holds_alternative<VatPhraseFound>(result)) << purpose << " / " << rate;
    }
  }
}

TEST(VatPhrase, IsAppendedWithTheAmountRoundedFromFourNinths) {
  struct Case {
    const char* purpose;
    const char* rate;
    const char* rubles;
    const char* kopecks;
    const char* result;
  };
  const Case cases[] = {
      {"", "18", "1000", "00", "В т.ч. НДС 18% - 152 рубля 54 копейки."},
      {"", "20", "100", "00", "В т.ч. НДС 20% - 16 рублей 67 копеек."},
      {"", "20", "0", "60", "В т.ч. НДС 20% - 10 копеек."},
      {"", "20", "", "60", "В т.ч. НДС 20% - 10 копеек."},
      // 9.9966 rubles: the kopecks round up to 100 and carry into the rubles.
      {"", "20", "59", "98", "В т.ч. НДС 20% - 10 рублей 00 копеек."},
      // 1.0046 rubles: 0.46 of a kopeck is past the threshold and rounds up.
      {"", "4", "26", "12", "В т.ч. НДС 4% - 1 рубль 01 копейка."},
      {"", "22", "1000", "00", "В т.ч. НДС 22% - 180 рублей 33 копейки."},
      {"", "abc", "100", "", "В т.ч. НДС abc% - 00 копеек."},
      {"", "10", "11", "", "В т.ч. НДС 10% - 1 рубль 00 копеек."},
      // The simplified system's rates, estimated as 5/105 and 7/107.
      {"", "5", "1050", "00", "В т.ч. НДС 5% - 50 рублей 00 копеек."},
      {"", "7", "1070", "00", "В т.ч. НДС 7% - 70 рублей 00 копеек."},
      {"", "5", "1000", "00", "В т.ч. НДС 5% - 47 рублей 62 копейки."},
      {"Оплата по счету 15", "20", "1200", "00", "Оплата по счету 15\r\nВ т.ч. НДС 20% - 200 рублей 00 копеек."},
      {"Оплата по счету 15\r\n", "20", "1200", "", "Оплата по счету 15\r\nВ т.ч. НДС 20% - 200 рублей 00 копеек."},
      {"a\r\nb\r\nc\r\nd", "20", "1200", "", "a\r\nb\r\nc\r\nd В т.ч. НДС 20% - 200 рублей 00 копеек."},
      {"a\r\nb\r\nc\r\nd \r\n", "20", "1200", "", "a\r\nb\r\nc\r\nd В т.ч. НДС 20% - 200 рублей 00 копеек."},
      // «Без НДС» writes the exemption in place of an amount, whatever the sum.
      {"", "Без НДС", "1200", "", "НДС не облагается"},
      {"", "без ндс", "", "", "НДС не облагается"},
      {"Оплата по счету 15", "Без НДС", "1200", "00", "Оплата по счету 15\r\nНДС не облагается"},
      {"a\r\nb\r\nc\r\nd", "Без НДС", "1200", "", "a\r\nb\r\nc\r\nd НДС не облагается"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Press(c.purpose, c.rate, c.rubles, c.kopecks), c.result) << c.rate << " / " << c.rubles << '-' << c.kopecks;
}

TEST(VatPhrase, DoesNothingWithoutARateOrASum) {
  EXPECT_EQ(Press("Оплата", "", "1200", "00"), "(nothing)");
  EXPECT_EQ(Press("Оплата", "20", "", ""), "(nothing)");
  // A rate of -100 would divide by zero; below it the amount is meaningless.
  EXPECT_EQ(Press("Оплата", "-100", "1200", "00"), "(nothing)");
  EXPECT_EQ(Press("Оплата", "-50", "1200", "00"), "(nothing)");
}

TEST(VatPhrase, FoundAlreadyIsSelectedFromItsFirstLetterInsteadOfAddedTwice) {
  const std::string once = Press("Оплата", "20", "1200", "00");
  EXPECT_EQ(Press(once, "20", "1200", "00"), "(found 8)");  // Оплата CR LF, then "В"
  struct Case {
    const char* purpose;
    std::size_t start;
  };
  const Case cases[] = {
      {"в том числе НДС 20%", 0},
      {"Аренда, в т.ч.НДС 20% - 5 рублей", 8},
      {"Аренда в т. ч. НДС", 7},
      {"x В т.ч. НДС 1%\r\nв том числе НДС 2%\r\n", 17},
  };
  for (const Case& c : cases) {
    const auto found = FindVatPhrase(W(c.purpose));
    ASSERT_TRUE(found.has_value()) << c.purpose;
    EXPECT_EQ(*found, c.start) << c.purpose;
  }
  EXPECT_FALSE(FindVatPhrase("").has_value());
  EXPECT_FALSE(FindVatPhrase(W("Оплата НДС")).has_value());
  EXPECT_FALSE(FindVatPhrase(W("т.ч. НДС")).has_value());  // no "в" before it
}

TEST(VatPhrase, ReadsAtMost299CharactersOfThePurpose) {
  const std::string longPurpose(320, 'a');
  const std::string result = Press(longPurpose, "20", "120", "");
  EXPECT_EQ(result, std::string(299, 'a') + "\r\nВ т.ч. НДС 20% - 20 рублей 00 копеек.");
}

TEST(SumWords, AreWrittenOnLeavingTheSumAndEmptyKopecksBecomeZeros) {
  const SumWordsUpdate noKopecks = SumWordsOnLeave("1200", "");
  EXPECT_EQ(U(noKopecks.words), "Одна тысяча двести рублей 00 копеек");
  EXPECT_TRUE(noKopecks.fillKopecksWithZeros);

  const SumWordsUpdate withKopecks = SumWordsOnLeave("2", "22");
  EXPECT_EQ(U(withKopecks.words), "Два рубля 22 копейки");
  EXPECT_FALSE(withKopecks.fillKopecksWithZeros);

  EXPECT_FALSE(SumWordsOnLeave("", "0").fillKopecksWithZeros);
  EXPECT_EQ(U(SumWordsOnLeave("", "50").words), "Ноль рублей 50 копеек");
  EXPECT_EQ(U(SumWordsOnLeave("0", "").words), "Ноль рублей 00 копеек") << "a zero typed is a sum";
}

// Tabbing through a sum no one typed writes no words and no kopecks.
TEST(SumWords, AreEmptyForAnEmptySum) {
  const SumWordsUpdate empty = SumWordsOnLeave("", "");
  EXPECT_EQ(empty.words, "");
  EXPECT_FALSE(empty.fillKopecksWithZeros);
}

}  // namespace
