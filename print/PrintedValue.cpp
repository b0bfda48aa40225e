#include "print/PrintedValue.h"

#include <charconv>

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits.empty() ? std::string_view("0") : digits;
}

int SmallNumber(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

}  // namespace

std::string PrintedSum(std::string_view stored) {
  const std::string_view text = Trimmed(stored);
  if (text.empty()) return {};
  const std::size_t dash = text.find('-');
  const std::string_view rubles = Trimmed(text.substr(0, dash));
  const std::string_view kopecks =
      dash == std::string_view::npos ? std::string_view() : Trimmed(text.substr(dash + 1));
  if (!AllDigits(rubles) || !AllDigits(kopecks) || kopecks.size() > 2) return std::string(text);

  std::string printed(WithoutLeadingZeros(rubles));
  if (kopecks.empty() || SmallNumber(kopecks) == 0) return printed + "=";
  printed += '-';
  if (kopecks.size() == 1) printed += '0';
  printed += kopecks;
  return printed;
}

std::string PrintedDate(std::string_view stored) {
  const std::string_view text = Trimmed(stored);
  const std::size_t first = text.find('.');
  const std::size_t second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos) return std::string(text);
  const std::string_view day = text.substr(0, first);
  const std::string_view month = text.substr(first + 1, second - first - 1);
  const std::string_view year = text.substr(second + 1);
  const bool shaped = !day.empty() && day.size() <= 2 && !month.empty() && month.size() <= 2 &&
                      year.size() == 4 && AllDigits(day) && AllDigits(month) && AllDigits(year);
  if (!shaped) return std::string(text);
  const int dayNumber = SmallNumber(day);
  const int monthNumber = SmallNumber(month);
  if (dayNumber < 1 || dayNumber > 31 || monthNumber < 1 || monthNumber > 12)
    return std::string(text);
  std::string printed;
  if (day.size() == 1) printed += '0';
  printed += day;
  printed += '.';
  if (month.size() == 1) printed += '0';
  printed += month;
  printed += '.';
  printed += year;
  return printed;
}

std::string PrintedValue(KymFormat format, std::string_view stored) {
  switch (format) {
    case KymFormat::Sum: return PrintedSum(stored);
    case KymFormat::Date: return PrintedDate(stored);
    case KymFormat::Text: break;
  }
  return std::string(Trimmed(stored));
}
