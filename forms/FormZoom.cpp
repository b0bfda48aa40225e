#include "forms/FormZoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr double kSteps[] = {0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Two zooms this close are the same step.
constexpr double kSameStep = 0.005;

int Hundredths(double zoom) { return static_cast<int>(std::lround(zoom * 100.0)); }

}  // namespace

std::span<const double> FormZoomSteps() { return kSteps; }

double NextFormZoomStep(double current, int direction) {
  if (direction > 0) {
    for (const double step : kSteps)
      if (step > current + kSameStep) return step;
    return kSteps[std::size(kSteps) - 1];
  }
  for (auto step = std::rbegin(kSteps); step != std::rend(kSteps); ++step)
    if (*step < current - kSameStep) return *step;
  return kSteps[0];
}

double LargestFittingZoom(const std::function<bool(double)>& fits) {
  // Fitting falls off as the zoom grows, so the boundary is found by halving.
  int low = Hundredths(kSmallestFormZoom);
  int high = Hundredths(kLargestFormZoom);
  if (!fits(low / 100.0)) return low / 100.0;
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    if (fits(middle / 100.0))
      low = middle;
    else
      high = middle - 1;
  }
  return low / 100.0;
}

std::optional<double> ParseStoredZoom(std::string_view text) {
  int percent = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), percent);
  if (error != std::errc() || end != text.data() + text.size() || percent <= 0) return std::nullopt;
  return std::clamp(percent / 100.0, kSmallestFormZoom, kLargestFormZoom);
}

std::string StoredZoomText(std::optional<double> zoom) {
  return zoom ? std::to_string(Hundredths(*zoom)) : std::string("0");
}

int LogicalPixelGrid(double devicePixelRatio) {
  for (int grid = 1; grid <= 4; ++grid)
    if (std::abs(std::remainder(grid * devicePixelRatio, 1.0)) < 0.01) return grid;
  return 1;
}

int SnapToGrid(int pixels, int grid) {
  if (grid <= 1) return pixels;
  const int below = pixels >= 0 ? pixels / grid * grid : -((-pixels + grid - 1) / grid * grid);
  return pixels - below >= (grid + 1) / 2 ? below + grid : below;
}
