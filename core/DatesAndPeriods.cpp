#include "core/DatesAndPeriods.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <chrono>
#include <cstdio>
#include <optional>

#include "core/Clock.h"
#include "core/CodePage.h"

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "Января"_w, "Февраля"_w, "Марта"_w,    "Апреля"_w,   "Мая"_w,     "Июня"_w,
    "Июля"_w,   "Августа"_w, "Сентября"_w, "Октября"_w, "Ноября"_w, "Декабря"_w,
};

constexpr std::size_t kMaxDottedDateLength = 32;
constexpr int kEarliestPartsYear = 1986;
constexpr int kEarliestDateYear = 1996;
constexpr int kEarliestTaxPeriodYear = 1998;

struct PeriodCode {
  std::string_view code;
  int lowest;
  int highest;
};

// Tax period codes of field 107 with the range of their second part (58н, as 107н since
// 2014: months 01-12, quarters, half-years); the year's second part is "00".
constexpr std::array<PeriodCode, 3> kPeriodCodes = {{
    {"МС"_w, 1, 12},
    {"КВ"_w, 1, 4},
    {"ПЛ"_w, 1, 2},
}};
constexpr std::string_view kYearCode = "ГД"_w;
constexpr std::string_view kQuarterCode = "КВ"_w;
constexpr std::string_view kMonthCode = "МС"_w;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDigitOrSpace(char c) { return IsDigit(c) || c == ' '; }

// The value of a text made only of decimal digits; nullopt for any other character.
std::optional<int> DigitsValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value > static_cast<unsigned>(INT_MAX)) return std::nullopt;
  return static_cast<int>(value);
}

// Like atoi: leading spaces, then digits up to the first other character; 0 when none.
// Saturates, so a long run of digits cannot overflow.
int LeadingNumber(std::string_view text) {
  constexpr int kCap = 1'000'000;
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  int value = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) value = std::min(value * 10 + (text[pos] - '0'), kCap);
  return value;
}

// One token of a dotted date: digits and spaces up to the separator, which is skipped.
std::string ReadDateToken(std::string_view text, std::size_t& pos, bool keepSpaces) {
  std::string token;
  for (; pos < text.size() && IsDigitOrSpace(text[pos]); ++pos)
    if (keepSpaces || text[pos] != ' ') token += text[pos];
  if (pos < text.size()) ++pos;
  return token;
}

bool PackedTextToParts(std::string_view text, DateParts& parts) {
  if (text.size() < 7) return false;
  std::string_view rest;
  if (text.size() == 7) {
    parts.day = std::string("0") + text[0];
    rest = text.substr(1);
  } else {
    parts.day = std::string(text.substr(0, 2));
    rest = text.substr(2);
  }
  const std::string_view monthDigits = rest.substr(0, 2);
  const std::string_view name = MonthName(DigitsValue(monthDigits).value_or(0));
  parts.month = name.empty() ? std::string(monthDigits) : std::string(name);
  parts.year = std::string(rest.substr(2, 4));
  return true;
}

// A day or year token longer than its part (7 characters) fails rather than being cut.
bool DottedTextToParts(std::string_view text, DateParts& parts) {
  if (text.size() > kMaxDottedDateLength) return false;
  std::size_t pos = 0;
  const std::string day = ReadDateToken(text, pos, false);
  const std::string month = ReadDateToken(text, pos, false);
  const std::string year = ReadDateToken(text, pos, true);
  if (day.size() > DateParts::kMaxDay || year.size() > DateParts::kMaxYear) return false;

  const std::string_view name = MonthName(LeadingNumber(month));
  const int dayValue = LeadingNumber(day);
  if (name.empty() || dayValue < 1 || dayValue > 31) return false;
  // A two-digit year is one of this century (26 is 2026).
  if (year.empty() || (year.size() != 2 && LeadingNumber(year) < kEarliestPartsYear)) return false;

  parts.day = day;
  parts.month = std::string(name);
  parts.year = year;
  return true;
}

int MonthNumber(std::string_view name) {
  const auto found = std::find(kMonthNames.begin(), kMonthNames.end(), name);
  return found == kMonthNames.end() ? 0 : static_cast<int>(found - kMonthNames.begin()) + 1;
}

bool IsDateSeparator(char c) { return c == '.' || c == '/'; }

// Ten characters with `separator` accepted at the third and sixth place.
bool HasDottedShape(std::string_view text, bool (*separator)(char)) {
  return text.size() == 10 && separator(text[2]) && separator(text[5]);
}

bool IsAcceptedYear(std::optional<int> year, int earliest) {
  return year && *year >= earliest && *year <= LatestAcceptedYear();
}

std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

std::tm LocalNow() { return LocalTime(CurrentTime()); }

}  // namespace

std::string_view MonthName(int month) {
  if (month < 1 || month > 12) return {};
  return kMonthNames[month - 1];
}

bool DateTextToParts(std::string_view text, bool packed, DateParts& parts) {
  parts = DateParts{};
  if (text == "0") {
    parts.day = "0";
    return true;
  }
  if (text.empty()) return true;
  DateParts read;
  if (!(packed ? PackedTextToParts(text, read) : DottedTextToParts(text, read))) return false;
  parts = std::move(read);
  return true;
}

bool DatePartsToText(const DateParts& parts, bool packed, std::string& text) {
  text.clear();
  if (parts.day.empty() && parts.month.empty() && parts.year.empty()) return true;
  if (parts.day == "0" && parts.month.empty() && parts.year.empty()) {
    text = "0";
    return true;
  }
  if (parts.day.size() > 2) return false;
  const int month = MonthNumber(parts.month);
  if (month == 0) return false;

  const std::string day = parts.day.size() == 2 ? parts.day : "0" + parts.day;
  std::string year;
  if (parts.year.size() == 2) {
    year = "20" + parts.year;
  } else if (parts.year.size() == 4) {
    year = parts.year;
  } else {
    return false;
  }
  const std::string_view separator = packed ? "" : ".";
  text = day;
  text += separator;
  text += TwoDigits(month);
  text += separator;
  text += year;
  return true;
}

bool CheckDate(std::string_view text) {
  if (text.empty()) return true;
  if (!HasDottedShape(text, IsDateSeparator)) return false;
  const auto day = DigitsValue(text.substr(0, 2));
  const auto month = DigitsValue(text.substr(3, 2));
  const auto year = DigitsValue(text.substr(6, 4));
  if (!IsAcceptedYear(year, kEarliestDateYear) || !month || !day) return false;
  return std::chrono::year_month_day{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                     std::chrono::day(static_cast<unsigned>(*day))}
      .ok();
}

bool CheckTaxPeriod(std::string_view text) {
  if (text.empty() || text == "0") return true;
  if (!HasDottedShape(text, [](char c) { return c == '.'; })) return false;
  if (CheckDate(text)) return true;

  const std::string_view code = text.substr(0, 2);
  const std::string_view number = text.substr(3, 2);
  if (!IsAcceptedYear(DigitsValue(text.substr(6, 4)), kEarliestTaxPeriodYear)) return false;
  if (code == kYearCode) return number == "00";
  const auto value = DigitsValue(number);
  for (const auto& period : kPeriodCodes)
    if (period.code == code) return value && *value >= period.lowest && *value <= period.highest;
  return false;
}

void NormalizeTaxPeriod(std::string& text) {
  const std::string upper = Cp1251ToUpper(text);
  const std::string_view u = upper;
  switch (upper.size()) {
    case 6:
      text = std::string(u.substr(0, 2)) + "." + std::string(u.substr(2, 2)) + ".20" + std::string(u.substr(4, 2));
      break;
    case 8:
      text = std::string(u.substr(0, 2)) + "." + std::string(u.substr(2, 2)) + "." + std::string(u.substr(4, 4));
      break;
    case 4:
      text = std::string(u.substr(0, 2)) + "." + std::string(u.substr(2, 2)) + "." + CurrentYearText();
      break;
    case 2:
      if (u == kYearCode) {
        text = upper + ".00." + CurrentYearText();
      } else if (u == kQuarterCode) {
        text = upper + "." + CurrentQuarterText() + "." + CurrentYearText();
      } else if (u == kMonthCode) {
        text = upper + "." + CurrentMonthText() + "." + CurrentYearText();
      }
      break;
    default:
      break;
  }
}

std::string CurrentYearText() {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d", LocalNow().tm_year + 1900);
  return buffer;
}

std::string CurrentMonthText() { return TwoDigits(LocalNow().tm_mon + 1); }

std::string CurrentQuarterText() { return TwoDigits(LocalNow().tm_mon / 3 + 1); }

int LatestAcceptedYear() { return LocalNow().tm_year + 1900 + 1; }

std::optional<long> DateDayNumber(std::string_view text) {
  if (text.empty() || !CheckDate(text)) return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{year(*DigitsValue(text.substr(6, 4))), month(static_cast<unsigned>(*DigitsValue(text.substr(3, 2)))),
                            day(static_cast<unsigned>(*DigitsValue(text.substr(0, 2))))};
  return static_cast<long>(sys_days(date).time_since_epoch().count());
}

long LocalDayNumber(std::time_t moment) {
  const std::tm local = LocalTime(moment);
  using namespace std::chrono;
  const year_month_day date{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                            day(static_cast<unsigned>(local.tm_mday))};
  return static_cast<long>(sys_days(date).time_since_epoch().count());
}

std::string DayNumberText(long number) {
  using namespace std::chrono;
  const year_month_day date{sys_days(days(number))};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return buffer;
}

std::string LocalDateText(std::time_t moment, int daysAfter) { return DayNumberText(LocalDayNumber(moment) + daysAfter); }
