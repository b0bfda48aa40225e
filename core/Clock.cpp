#include "core/Clock.h"

namespace {
std::optional<std::time_t> g_fixedTime;
}

std::time_t CurrentTime() { return g_fixedTime ? *g_fixedTime : std::time(nullptr); }

std::tm LocalTime(std::time_t moment) {
  std::tm parts{};
  localtime_r(&moment, &parts);
  return parts;
}

void SetCurrentTimeForTesting(std::optional<std::time_t> moment) { g_fixedTime = moment; }
