#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "core/Clock.h"
#include "core/DatesAndPeriods.h"
#include "tests/common/TestText.h"

namespace {

std::time_t LocalNoon(int year, int month, int day) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = 12;
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

// Sets the clock to a local day for one test and releases it afterwards.
class ClockAt {
 public:
  ClockAt(int year, int month, int day) { SetCurrentTimeForTesting(LocalNoon(year, month, day)); }
  ~ClockAt() { SetCurrentTimeForTesting(std::nullopt); }
  ClockAt(const ClockAt&) = delete;
  ClockAt& operator=(const ClockAt&) = delete;
};

struct PartsCase {
  const char* text;
  bool packed;
  bool ok;
  const char* day;
  const char* month;  // UTF-8
  const char* year;
};

TEST(DateTextToParts, SplitsDottedAndPackedDatesIntoTheirParts) {
  const PartsCase cases[] = {
      {"05.03.2003", false, true, "05", "Марта", "2003"},
      {"5/3/2003", false, true, "5", "Марта", "2003"},
      {"5-3-2003", false, true, "5", "Марта", "2003"},
      {" 5. 3. 2003", false, true, "5", "Марта", " 2003"},
      {"31.12.1986", false, true, "31", "Декабря", "1986"},
      {"2.3.26", false, true, "2", "Марта", "26"},
      {"0000001.01.2003", false, true, "0000001", "Января", "2003"},
      {"0", false, true, "0", "", ""},
      {"", false, true, "", "", ""},
      {"5032003", true, true, "05", "Марта", "2003"},
      {"05032003", true, true, "05", "Марта", "2003"},
      {"15112003", true, true, "15", "Ноября", "2003"},
      {"05132003", true, true, "05", "13", "2003"},
      {"05ab2003", true, true, "05", "ab", "2003"},
      {"0503200399", true, true, "05", "Марта", "2003"},
      {"0", true, true, "0", "", ""},
      {"", true, true, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.packed ? " packed" : " dotted"));
    DateParts parts;
    ASSERT_EQ(DateTextToParts(c.text, c.packed, parts), c.ok);
    EXPECT_EQ(parts.day, c.day);
    EXPECT_EQ(U(parts.month), c.month);
    EXPECT_EQ(parts.year, c.year);
  }
}

TEST(DateTextToParts, RejectsDatesThatAreNotDates) {
  const struct {
    const char* text;
    bool packed;
  } cases[] = {
      {"01.13.2003", false},  {"01.00.2003", false}, {"32.01.2003", false}, {"00.01.2003", false},
      {"01.01.1985", false},  {"01.01.", false},     {"01.01", false},      {"x", false},
      {"00000001.01.2003", false},  // day token wider than the day part
      {"01.01.20030000", false},    // year token wider than the year part
      {"01.01.2003                       ", false},  // 33 characters
      {"050320", true},       {"1", true},
  };
  for (const auto& c : cases) {
    DateParts parts;
    EXPECT_FALSE(DateTextToParts(c.text, c.packed, parts)) << c.text;
  }
}

TEST(DatePartsToText, JoinsPartsIntoTheStoredForms) {
  const struct {
    const char* day;
    const char* month;  // UTF-8
    const char* year;
    bool packed;
    bool ok;
    const char* text;
  } cases[] = {
      // A two-digit year is one of this century.
      {"5", "Марта", "03", false, true, "05.03.2003"},
      {"5", "Марта", "03", true, true, "05032003"},
      {"2", "Марта", "26", false, true, "02.03.2026"},
      {"05", "Марта", "2003", false, true, "05.03.2003"},
      {"05", "Марта", "2003", true, true, "05032003"},
      {"31", "Декабря", "2003", false, true, "31.12.2003"},
      {"", "Марта", "2003", false, true, "0.03.2003"},
      {"", "", "", false, true, ""},
      {"0", "", "", false, true, "0"},
      {"0", "", "", true, true, "0"},
      {"5", "марта", "2003", false, false, ""},
      {"5", "Мартa", "2003", false, false, ""},  // Latin a
      {"5", "", "2003", false, false, ""},
      {"123", "Марта", "2003", false, false, ""},
      {"5", "Марта", "203", false, false, ""},
      {"5", "Марта", "", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.day) + " " + c.month + " " + c.year + (c.packed ? " packed" : " dotted"));
    std::string text = "stale";
    const DateParts parts{c.day, W(c.month), c.year};
    EXPECT_EQ(DatePartsToText(parts, c.packed, text), c.ok);
    EXPECT_EQ(text, c.text);
  }
}

TEST(DatePartsToText, GivesBackEveryMonthThatDateTextToPartsNamed) {
  for (bool packed : {false, true}) {
    for (int month = 1; month <= 12; ++month) {
      const std::string text = packed ? "15" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "2003"
                                      : "15." + std::string(month < 10 ? "0" : "") + std::to_string(month) + ".2003";
      DateParts parts;
      ASSERT_TRUE(DateTextToParts(text, packed, parts)) << text;
      EXPECT_EQ(parts.month, MonthName(month));
      std::string back;
      ASSERT_TRUE(DatePartsToText(parts, packed, back)) << text;
      EXPECT_EQ(back, text);
    }
  }
}

TEST(MonthName, NamesTheTwelveMonthsInTheGenitive) {
  EXPECT_EQ(U(MonthName(1)), "Января");
  EXPECT_EQ(U(MonthName(5)), "Мая");
  EXPECT_EQ(U(MonthName(12)), "Декабря");
  EXPECT_TRUE(MonthName(0).empty());
  EXPECT_TRUE(MonthName(13).empty());
}

struct ValidityCase {
  const char* text;  // UTF-8
  bool valid;
};

TEST(CheckDate, AcceptsOnlyRealCalendarDaysFrom1996ToNextYear) {
  const ClockAt clock(2026, 7, 15);
  const ValidityCase cases[] = {
      {"", true},
      {"30.04.2003", true},    {"31.04.2003", false},   {"31.06.2003", false},
      {"31.09.2003", false},   {"31.11.2003", false},   {"31.07.2003", true},
      {"31.12.2003", true},    {"28.02.2003", true},    {"29.02.2003", false},
      {"29.02.2004", true},    {"29.02.2000", true},    {"30.02.2004", false},
      {"01/01/2005", true},    {"01.01/2005", true},    {"01-01-2005", false},
      {"01.01.2006", true},    {"31.12.1995", false},   {"01.01.1996", true},
      {"31.12.2027", true},    {"01.01.2028", false},
      {"00.01.2005", false},   {"01.00.2005", false},   {"01.13.2005", false},
      {"32.01.2005", false},   {"1.01.2005", false},    {"01.01.20050", false},
      {"0", false},            {"01.01.19:6", false},   {"/;.01.2005", false},
      {" 1.01.2005", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckDate(W(c.text)), c.valid) << c.text;
}

TEST(CheckTaxPeriod, AcceptsPeriodCodesWithTheirNumbersAndDates) {
  const ClockAt clock(2026, 7, 15);
  const ValidityCase cases[] = {
      {"", true},            {"0", true},
      {"МС.01.2003", true},  {"МС.12.2026", true},  {"МС.13.2026", false}, {"МС.00.2003", false},
      // The ten-day periods are no longer in the rules.
      {"Д1.01.2026", false}, {"Д2.12.2026", false}, {"Д3.13.2026", false}, {"Д4.01.2026", false},
      {"КВ.04.2003", true},  {"КВ.05.2003", false}, {"КВ.00.2003", false},
      {"ПЛ.02.2003", true},  {"ПЛ.03.2003", false},
      {"ГД.00.1998", true},  {"ГД.00.2021", true},  {"ГД.01.2003", false}, {"ГД.00.1997", false},
      {"15.07.2003", true},  {"15.07.2010", true},  {"31.04.2003", false},
      {"мс.01.2003", false}, {"МС/01/2003", false}, {"15/07/2003", false}, {"МС.01.2003 ", false},
      {"МС.1а.2003", false}, {"КВ.01.20:6", false}, {"ГД.0О.2003", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckTaxPeriod(W(c.text)), c.valid) << c.text;
}

TEST(DateAndTaxPeriodChecks, AcceptYearsUpToTheYearAfterTheClocksYear) {
  const struct {
    int clockYear;
    const char* text;  // UTF-8
    bool validDate;
    bool validPeriod;
  } cases[] = {
      {2026, "31.12.2027", true, true},  {2026, "01.01.2028", false, false},
      {2026, "ГД.00.2027", false, true}, {2026, "ГД.00.2028", false, false},
      {2030, "01.01.2031", true, true},  {2030, "КВ.01.2031", false, true},
      {2030, "01.01.2032", false, false}, {2003, "01.01.2005", false, false},
      {2003, "01.01.2004", true, true},
  };
  for (const auto& c : cases) {
    const ClockAt clock(c.clockYear, 1, 1);
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.clockYear));
    EXPECT_EQ(LatestAcceptedYear(), c.clockYear + 1);
    EXPECT_EQ(CheckDate(W(c.text)), c.validDate);
    EXPECT_EQ(CheckTaxPeriod(W(c.text)), c.validPeriod);
  }
}

TEST(NormalizeTaxPeriod, ExpandsQuickEntriesWithTheLocalDate) {
  const ClockAt clock(2003, 7, 15);
  const struct {
    const char* typed;  // UTF-8
    const char* result;
  } cases[] = {
      {"гд", "ГД.00.2003"},          {"ГД", "ГД.00.2003"},          {"кв", "КВ.03.2003"},
      {"Мс", "МС.07.2003"},          {"мс", "МС.07.2003"},          {"150703", "15.07.2003"},
      {"1507", "15.07.2003"},        {"15072003", "15.07.2003"},    {"мс072003", "МС.07.2003"},
      {"кв0403", "КВ.04.2003"},      {"пл", "пл"},                  {"д1", "д1"},
      {"ёё", "ёё"},                  {"ГД.00.2003", "ГД.00.2003"},  {"гд.00.2003", "гд.00.2003"},
      {"", ""},                      {"0", "0"},                    {"15070", "15070"},
  };
  for (const auto& c : cases) {
    std::string text = W(c.typed);
    NormalizeTaxPeriod(text);
    EXPECT_EQ(U(text), c.result) << c.typed;
  }
}

TEST(CurrentDateTexts, GiveTheLocalYearMonthAndQuarter) {
  const struct {
    int month;
    const char* monthText;
    const char* quarter;
  } cases[] = {
      {1, "01", "01"}, {3, "03", "01"}, {4, "04", "02"},  {6, "06", "02"},
      {7, "07", "03"}, {9, "09", "03"}, {10, "10", "04"}, {12, "12", "04"},
  };
  for (const auto& c : cases) {
    const ClockAt clock(2003, c.month, 28);
    EXPECT_EQ(CurrentYearText(), "2003");
    EXPECT_EQ(CurrentMonthText(), c.monthText);
    EXPECT_EQ(CurrentQuarterText(), c.quarter) << "month " << c.month;
  }
}

}  // namespace
