#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/CountsAndSums.h"
#include "tests/common/TestText.h"

namespace {

TEST(CountedNoun, PutsEachCountWithTheFormOfTheNounItAsksFor) {
  const struct {
    std::uint64_t count;
    const PluralForms& noun;
    const char* text;  // UTF-8
  } cases[] = {
      {0, kDocumentNoun, "0 документов"},     {1, kDocumentNoun, "1 документ"},
      {2, kDocumentNoun, "2 документа"},      {4, kCopyNoun, "4 копии"},
      {5, kDocumentNoun, "5 документов"},     {10, kDayNoun, "10 дней"},
      {11, kDocumentNoun, "11 документов"},   {12, kCopyNoun, "12 копий"},
      {14, kRecordNoun, "14 записей"},        {19, kDayNoun, "19 дней"},
      {21, kDocumentNoun, "21 документ"},     {22, kCopyNoun, "22 копии"},
      {25, kOperationNoun, "25 операций"},    {100, kRecordNoun, "100 записей"},
      {101, kDayNoun, "101 день"},            {111, kDocumentNoun, "111 документов"},
      {112, kCopyNoun, "112 копий"},          {122, kOperationNoun, "122 операции"},
      {1001, kRecordNoun, "1001 запись"},     {1428, kRecordNoun, "1428 записей"},
      {1011, kDocumentNoun, "1011 документов"}, {1021, kDocumentNoun, "1021 документ"},
      {std::numeric_limits<std::uint64_t>::max(), kFileNoun, "18446744073709551615 файлов"},
  };
  for (const auto& c : cases) EXPECT_EQ(U(CountedNoun(c.count, c.noun)), c.text) << c.count;
}

TEST(PluralWord, ChoosesAmongTheThreeFormsByTheLastTwoDigits) {
  const PluralForms row{"P", "S", "F"};
  const struct {
    std::uint64_t count;
    const char* form;
  } cases[] = {{1, "S"}, {3, "F"}, {7, "P"}, {13, "P"}, {31, "S"}, {44, "F"}, {211, "P"}, {214, "P"}, {1002, "F"}};
  for (const auto& c : cases) EXPECT_EQ(PluralWord(c.count, row), c.form) << c.count;
}

TEST(GroupedSum, GroupsTheRublesByThousandsAndPartsTheKopecksWithAComma) {
  const struct {
    std::int64_t kopecks;
    const char* text;  // UTF-8, "_" for the non-breaking space
  } cases[] = {
      {0, "0,00"},
      {5, "0,05"},
      {380000, "3_800,00"},
      {1234567, "12_345,67"},
      {99999, "999,99"},
      {100000, "1_000,00"},
      {49066175, "490_661,75"},
      {100000000050, "1_000_000_000,50"},
      {-1234567, "-12_345,67"},
      {-7, "-0,07"},
      {99999999999999999, "999_999_999_999_999,99"},  // the largest sum of a document
      {std::numeric_limits<std::int64_t>::min(), "-92_233_720_368_547_758,08"},
  };
  for (const auto& c : cases) {
    std::string expected = c.text;
    std::string shown = U(GroupedSum(c.kopecks));
    // The group space is U+00A0, two bytes in UTF-8.
    for (std::size_t at; (at = shown.find("\xC2\xA0")) != std::string::npos;) shown.replace(at, 2, "_");
    EXPECT_EQ(shown, expected) << c.kopecks;
  }
}

}  // namespace
