#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "forms/FormZoom.h"

namespace {

struct StepCase {
  double current;
  int direction;
  double next;
};

TEST(FormZoomSteps, GoToTheNeighbouringStepAndStopAtTheEnds) {
  const StepCase cases[] = {
      {1.0, +1, 1.1},   {1.0, -1, 0.9},    {1.1, +1, 1.25}, {0.9, -1, 0.9}, {3.0, +1, 3.0},
      // A fitted zoom between two steps goes to the nearest step on the asked side.
      {1.37, +1, 1.5},  {1.37, -1, 1.25},  {0.93, -1, 0.9}, {2.999, +1, 3.0},
  };
  for (const StepCase& c : cases)
    EXPECT_DOUBLE_EQ(NextFormZoomStep(c.current, c.direction), c.next) << c.current << " by " << c.direction;
}

TEST(FormZoomSteps, RiseFromTheSmallestToTheLargest) {
  const auto steps = FormZoomSteps();
  ASSERT_FALSE(steps.empty());
  EXPECT_DOUBLE_EQ(steps.front(), kSmallestFormZoom);
  EXPECT_DOUBLE_EQ(steps.back(), kLargestFormZoom);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i - 1], steps[i]);
}

TEST(FittingZoom, IsTheLargestHundredthThatFits) {
  const double limits[] = {0.9, 0.91, 1.0, 1.37, 2.5, 3.0};
  for (const double limit : limits) {
    int asked = 0;
    const double zoom = LargestFittingZoom([&](double z) {
      ++asked;
      return z <= limit + 1e-9;
    });
    EXPECT_DOUBLE_EQ(zoom, limit);
    EXPECT_LE(asked, 10) << "found by halving, not by trying every zoom";
  }
  EXPECT_DOUBLE_EQ(LargestFittingZoom([](double) { return false; }), kSmallestFormZoom)
      << "nothing fits: the smallest, and the page scrolls";
  EXPECT_DOUBLE_EQ(LargestFittingZoom([](double) { return true; }), kLargestFormZoom);
}

struct StoredCase {
  const char* text;
  std::optional<double> zoom;
};

TEST(StoredZoom, ReadsPercentZeroAsFittingAndKeepsTheRange) {
  const StoredCase cases[] = {
      {"125", 1.25}, {"100", 1.0}, {"0", std::nullopt}, {"", std::nullopt},   {"abc", std::nullopt},
      {"-50", std::nullopt}, {"12x", std::nullopt}, {"10", kSmallestFormZoom}, {"900", 3.0},
  };
  for (const StoredCase& c : cases) {
    const std::optional<double> zoom = ParseStoredZoom(c.text);
    ASSERT_EQ(zoom.has_value(), c.zoom.has_value()) << c.text;
    if (zoom) EXPECT_DOUBLE_EQ(*zoom, *c.zoom) << c.text;
  }
  EXPECT_EQ(StoredZoomText(1.25), "125");
  EXPECT_EQ(StoredZoomText(std::nullopt), "0");
  EXPECT_EQ(ParseStoredZoom(StoredZoomText(1.1)), std::optional<double>(1.1));
}

struct GridCase {
  double ratio;
  int grid;
};

TEST(PixelGrid, IsTheStepAtWhichLogicalPixelsAreWholeDevicePixels) {
  const GridCase cases[] = {{1.0, 1}, {2.0, 1}, {1.5, 2}, {1.25, 4}, {1.75, 4}, {2.5, 2}, {1.1, 1}};
  for (const GridCase& c : cases) EXPECT_EQ(LogicalPixelGrid(c.ratio), c.grid) << c.ratio;
  const int snapped[][3] = {{7, 2, 8}, {6, 2, 6}, {5, 4, 4}, {6, 4, 8}, {7, 1, 7}, {0, 2, 0}, {-3, 2, -2}};
  for (const auto& c : snapped) EXPECT_EQ(SnapToGrid(c[0], c[1]), c[2]) << c[0] << " on " << c[1];
}

}  // namespace
