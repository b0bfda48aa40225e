// The one limit on sums: what passes, what is refused, at its edge.
#include <gtest/gtest.h>

#include "core/SumLimit.h"

namespace {

struct SumCase {
  const char* amount;
  std::optional<std::int64_t> kopecks;
};

TEST(SumLimit, FieldSumsUpToTheLargestAreKopecksAndNothingAbove) {
  const SumCase cases[] = {
      {"1000-05", 100005},
      {"1000-5", 100005},
      {"1000", 100000},
      {"-50", 50},
      {" 12-30 ", 1230},
      {"000000000000000001-00", 100},
      {"999999999999999-99", kLargestSumKopecks},
      {"1000000000000000-00", std::nullopt},
      {"9999999999999999999999999999999-99", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"12-345", std::nullopt},
      {"12.30", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
  };
  for (const SumCase& sum : cases) EXPECT_EQ(FieldSumKopecks(sum.amount), sum.kopecks) << sum.amount;
}

TEST(SumLimit, RublesAreCountedWithoutLeadingZeros) {
  EXPECT_FALSE(RublesOverSumLimit("999999999999999"));
  EXPECT_FALSE(RublesOverSumLimit("0000999999999999999"));
  EXPECT_TRUE(RublesOverSumLimit("1000000000000000"));
}

}  // namespace
