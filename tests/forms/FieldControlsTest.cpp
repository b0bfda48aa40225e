#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/FieldControls.h"
#include "tests/common/TestText.h"

namespace {

TEST(AmountFromControls, JoinsRublesAndKopecksAndDropsAZeroSum) {
  struct Case {
    std::string rubles, kopecks, stored;
  };
  const Case cases[] = {
      {"1200", "", "1200-00"}, {"1200", "5", "1200-5"}, {"", "50", "-50"},     {"0", "0", ""},
      {"", "", ""},            {"1200", "0", "1200-00"}, {"00", "000", ""},     {"abc", "x", ""},
      {"1200", "05", "1200-05"}, {"0", "7", "0-7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AmountFromControls(c.rubles, c.kopecks), c.stored) << c.rubles << " / " << c.kopecks;
}

TEST(AmountFromControls, ReadsAtMostSixtyTwoCharactersOfEachControl) {
  const std::string rubles(70, '1');
  EXPECT_EQ(AmountFromControls(rubles, "50"), std::string(62, '1') + "-50");
  // A 1 beyond the 62nd character is never read: the kopecks read as 0.
  EXPECT_EQ(AmountFromControls("7", std::string(62, '0') + "1"), "7-00");
}

TEST(AmountToControls, SplitsAtTheFirstDash) {
  struct Case {
    std::string stored, rubles, kopecks;
  };
  const Case cases[] = {
      {"1200-50", "1200", "50"}, {"1200", "1200", ""}, {"-50", "", "50"}, {"1-2-3", "1", "2-3"}, {"", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AmountToControls(c.stored), (AmountControlTexts{c.rubles, c.kopecks})) << c.stored;
}

TEST(DateFromControls, StoresTheDottedOrPackedDateOrNothing) {
  struct Case {
    const char* day;
    const char* month;  // UTF-8
    const char* year;
    bool packed;
    const char* stored;
  };
  const Case cases[] = {
      {"5", "Марта", "03", false, "05.03.2003"},
      {"5", "Марта", "2003", true, "05032003"},
      {"5", "", "2003", false, ""},
      {"", "", "", false, ""},
      {"0", "", "", false, "0"},
      {"123", "Марта", "2003", false, ""},
      {"5", "марта", "2003", false, ""},
      {"15", "Декабря", "2003", false, "15.12.2003"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DateFromControls(c.day, W(c.month), c.year, c.packed), c.stored) << c.day << ' ' << c.month;
}

TEST(DateToControls, GivesThePartsWithATwoDigitDayOrLeavesTheControlsAlone) {
  EXPECT_EQ(DateToControls("05.03.2003", false), (DateParts{"05", W("Марта"), "2003"}));
  // An older file's one-digit day shows as the program prints and stores it.
  EXPECT_EQ(DateToControls("1.1.2004", false), (DateParts{"01", W("Января"), "2004"}));
  EXPECT_EQ(DateToControls("9/3/2003", false), (DateParts{"09", W("Марта"), "2003"}));
  EXPECT_EQ(DateToControls("05032003", true), (DateParts{"05", W("Марта"), "2003"}));
  EXPECT_EQ(DateToControls("5032003", true), (DateParts{"05", W("Марта"), "2003"}));
  EXPECT_EQ(DateToControls("0", false), (DateParts{"0", "", ""}));
  EXPECT_EQ(DateToControls("", false), (DateParts{}));
  EXPECT_FALSE(DateToControls("31.13.2003", false).has_value());
}

TEST(MatchChoiceItem, FindsTheFirstItemEqualRegardlessOfCase) {
  const std::vector<std::string> items = {W("почтой"), W("телеграфом"), W("электронно"), " ", W("ПОЧТОЙ")};
  EXPECT_EQ(MatchChoiceItem(items, W("ТЕЛЕГРАФОМ")), 1u);
  EXPECT_EQ(MatchChoiceItem(items, W("Почтой")), 0u);
  EXPECT_EQ(MatchChoiceItem(items, " "), 3u);
  EXPECT_FALSE(MatchChoiceItem(items, W("курьером")).has_value());
  EXPECT_FALSE(MatchChoiceItem(items, "").has_value());
}

TEST(TextFromControl, CutsAtTheLimitAndKeepsTheConfiguredPart) {
  FieldDescriptor plain;
  EXPECT_EQ(TextFromControl(plain, std::string(1100, 'a')).size(), kTextReadLimit);
  EXPECT_EQ(TextFromControl(plain, W("ООО \"Ромашка\"\r\nфилиал")), W("ООО \"Ромашка\"\r\nфилиал"));

  FieldDescriptor part;
  part.flags = kFieldStoresPart;
  part.partStart = 2;
  part.partLength = 3;
  EXPECT_EQ(TextFromControl(part, "abcdefg"), "cde");
  EXPECT_EQ(TextFromControl(part, "abcd"), "cd");
  EXPECT_EQ(TextFromControl(part, "a"), "");
  EXPECT_EQ(ChoiceFromControl(std::string(1100, 'b')).size(), kTextReadLimit);
}

TEST(TextTooLongForControls, NamesTheFirstTextTheControlsCannotHoldWhole) {
  FieldDescriptor purpose{"NDS", 1014, W("Назначение платежа")};
  FieldDescriptor part{"PART", 1015, W("Часть")};
  part.flags = kFieldStoresPart;
  FieldDescriptor amount{"SUM_NUMB", 1008, W("Сумма"), FieldKind::Amount};
  const std::vector<FieldDescriptor> fields = {part, amount, purpose};
  EXPECT_EQ(TextTooLongForControls(fields, {{"NDS", std::string(kTextReadLimit, 'a')}}), "") << "the limit itself fits";
  EXPECT_EQ(U(TextTooLongForControls(fields, {{"NDS", std::string(kTextReadLimit + 1, 'a')}})),
            "Поле «Назначение платежа» длиннее, чем вмещает форма: 1023 знаков при наибольших 1022. Документ не "
            "открыт в окне, чтобы не сохранить его укороченным.");
  EXPECT_EQ(TextTooLongForControls(fields, {{"PART", std::string(2000, 'a')}, {"SUM_NUMB", std::string(2000, '1')}}), "")
      << "a field that stores a part of its control and an amount are not texts of one control";
}

TEST(CheckBoxFields, StoreAndShowTheirStates) {
  EXPECT_EQ(FlagFromCheck(true), "1");
  EXPECT_EQ(FlagFromCheck(false), "0");
  EXPECT_EQ(MarkFromCheck(true), "X");
  EXPECT_EQ(MarkFromCheck(false), "");
  struct Case {
    std::string value;
    bool flag, mark;
  };
  const Case cases[] = {
      {"1", true, true}, {"0", false, false}, {"X", false, true}, {W("Х"), false, true},
      {"x", false, false}, {"", false, false}, {"11", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FlagTicked(c.value), c.flag) << U(c.value);
    EXPECT_EQ(MarkTicked(c.value), c.mark) << U(c.value);
  }
}

}  // namespace
