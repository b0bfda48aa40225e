#pragma once
// Noon of a local calendar day: a set "today" for tests (adding whole days never crosses a
// day border twice).

#include <ctime>

inline std::time_t LocalNoon(int day, int month, int year) {
  std::tm parts{};
  parts.tm_mday = day;
  parts.tm_mon = month - 1;
  parts.tm_year = year - 1900;
  parts.tm_hour = 12;
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}
