#pragma once
// Local calendar time, with a clock that tests can set.

#include <ctime>
#include <optional>

// The current time; the time set for testing when there is one.
std::time_t CurrentTime();
// The local calendar date and time of a moment (localtime_r).
std::tm LocalTime(std::time_t moment);
// Sets (or with nullopt releases) the time CurrentTime reports.
void SetCurrentTimeForTesting(std::optional<std::time_t> moment);
