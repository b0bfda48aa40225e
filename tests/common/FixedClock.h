#pragma once
// The program's clock held at a set local moment for the life of the object, so that a test
// sees the same "today" on any day it runs and under an outer fake clock too.

#include <ctime>
#include <optional>

#include "core/Clock.h"
#include "tests/common/LocalNoon.h"

class FixedClock {
 public:
  explicit FixedClock(std::time_t moment) { SetCurrentTimeForTesting(moment); }
  FixedClock(int day, int month, int year) : FixedClock(LocalNoon(day, month, year)) {}
  ~FixedClock() { SetCurrentTimeForTesting(std::nullopt); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};
