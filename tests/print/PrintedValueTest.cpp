#include "print/PrintedValue.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  std::string_view stored;
  std::string_view printed;
};

TEST(PrintedSum, FollowsTheFillingRulesForSumsInFigures) {
  const Case cases[] = {
      {"1500-56", "1500-56"},
      {"1500-50", "1500-50"},   // never "1500-5"
      {"1500-5", "1500-05"},    // kopecks are kept as typed: one digit means 5 kopecks
      {"1500-00", "1500="},     // whole rubles end with "="
      {"1500-0", "1500="},
      {"1500", "1500="},
      {"1500-", "1500="},
      {"-50", "0-50"},          // rubles left empty
      {"0-05", "0-05"},
      {"007-10", "7-10"},
      {"123456789012-34", "123456789012-34"},  // no thousands separators
      {" 1500-56 ", "1500-56"},
      {"", ""},
      {"   ", ""},
      {"12.50", "12.50"},       // not a stored sum: printed as it is
      {"1500-123", "1500-123"},
      {"abc-12", "abc-12"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintedSum(c.stored), c.printed) << "stored " << c.stored;
}

TEST(PrintedDate, PadsDaysAndMonthsAndLeavesOtherTextsAlone) {
  const Case cases[] = {
      {"05.03.2026", "05.03.2026"},
      {"5.3.2026", "05.03.2026"},
      {"31.12.2025", "31.12.2025"},
      {"0", "0"},               // tax fields allow "0"
      {"", ""},
      {"32.01.2026", "32.01.2026"},
      {"01.13.2026", "01.13.2026"},
      {"1.1.26", "1.1.26"},
      {"05032026", "05032026"},
      {"05.03.2026.", "05.03.2026."},
      {"a.b.cdef", "a.b.cdef"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintedDate(c.stored), c.printed) << "stored " << c.stored;
}

TEST(PrintedValue, TrimsTextsAndAppliesTheCellFormat) {
  EXPECT_EQ(PrintedValue(KymFormat::Text, " "), "");  // the single-space payment kind
  EXPECT_EQ(PrintedValue(KymFormat::Text, "  01 "), "01");
  EXPECT_EQ(PrintedValue(KymFormat::Text, "a\r\nb"), "a\r\nb");
  EXPECT_EQ(PrintedValue(KymFormat::Sum, "10-00"), "10=");
  EXPECT_EQ(PrintedValue(KymFormat::Date, "1.2.2026"), "01.02.2026");
}

}  // namespace
