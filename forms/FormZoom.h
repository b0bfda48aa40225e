#pragma once
// The zoom of a document form: the factor its dialog template's font and layout are
// multiplied by. By default the form takes the largest zoom at which it fits its tab; the
// user may step it up or down and go back to the fitting one.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Below the smallest zoom the form is shown at the smallest and scrolled.
inline constexpr double kSmallestFormZoom = 0.9;
inline constexpr double kLargestFormZoom = 3.0;

// The zooms the zoom-in and zoom-out commands step through, smallest first.
std::span<const double> FormZoomSteps();

// The next step above (`direction` > 0) or below (< 0) `current`; the end step when there
// is none further.
double NextFormZoomStep(double current, int direction);

// The largest zoom, in hundredths from the smallest to the largest, for which `fits` is
// true; the smallest when none fits. `fits` must hold for every zoom below one it holds for.
double LargestFittingZoom(const std::function<bool(double)>& fits);

// The zoom kept in the settings, in percent; "0" or nothing means the fitting zoom.
// Values outside the range are brought into it.
std::optional<double> ParseStoredZoom(std::string_view text);
std::string StoredZoomText(std::optional<double> zoom);

// The step, in logical pixels, at which positions fall on whole device pixels of a screen
// scaled by `devicePixelRatio` (2 at 1.5, 4 at 1.25, 1 at whole ratios and at ratios
// that have no small step).
int LogicalPixelGrid(double devicePixelRatio);
// `pixels` rounded to the nearest multiple of `grid`.
int SnapToGrid(int pixels, int grid);
