#pragma once
// Dates as the forms show them (day, month name, year) and as the field map stores
// them, date checks, and the tax period: quick entry and check. Windows-1251 texts.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

struct DateParts {
  static constexpr std::size_t kMaxDay = 7;
  static constexpr std::size_t kMaxMonth = 15;
  static constexpr std::size_t kMaxYear = 7;
  std::string day;    // as typed: 5 or 05
  std::string month;  // genitive month name, "Марта"
  std::string year;   // as typed: 2003 or 03
  bool operator==(const DateParts&) const = default;
};

// "Января" .. "Декабря" for 1..12; empty for other numbers.
std::string_view MonthName(int month);

// Stored text (dotted DD.MM.YYYY, or packed DDMMYYYY) -> parts; false on failure.
bool DateTextToParts(std::string_view text, bool packed, DateParts& parts);
// Parts -> stored text; false on failure (text is then left empty). A two-digit year
// is 20YY.
bool DatePartsToText(const DateParts& parts, bool packed, std::string& text);

// DD.MM.YYYY (or with "/"), a real calendar day, year 1996 .. current year + 1.
bool CheckDate(std::string_view text);
// "0", empty, a valid date, or a period МС.01-12, КВ.01-04, ПЛ.01-02, ГД.00 with a year
// 1998 .. current year + 1.
bool CheckTaxPeriod(std::string_view text);
// Quick entry of a tax period ("кв" -> "КВ.03.2003", "150703" -> "15.07.2003").
void NormalizeTaxPeriod(std::string& text);

// The local date of the clock: year "2003", month "01".."12", quarter "01".."04".
std::string CurrentYearText();
std::string CurrentMonthText();
std::string CurrentQuarterText();
// The upper year of date and tax-period checks: the current local year + 1.
int LatestAcceptedYear();

// Calendar days as numbers (days since 01.01.1970), for counting days between dates.
// The day of a dotted date that CheckDate accepts (and is not empty); nullopt otherwise.
std::optional<long> DateDayNumber(std::string_view text);
// The local calendar day of a moment.
long LocalDayNumber(std::time_t moment);
// DD.MM.YYYY of a day.
std::string DayNumberText(long day);
// The local calendar date of a moment, `daysAfter` calendar days on, as documents store a
// date: DD.MM.YYYY, the day always in two digits.
std::string LocalDateText(std::time_t moment, int daysAfter = 0);
