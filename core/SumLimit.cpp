#include "core/SumLimit.h"

#include "core/CodePage.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool AllDigits(std::string_view text) {
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool RublesOverSumLimit(std::string_view rubleDigits) {
  while (rubleDigits.size() > 1 && rubleDigits.front() == '0') rubleDigits.remove_prefix(1);
  return rubleDigits.size() > kLargestSumRubleDigits;
}

std::optional<std::int64_t> FieldSumKopecks(std::string_view amount) {
  amount = Trimmed(amount);
  const std::size_t dash = amount.find('-');
  const std::string_view rubles = amount.substr(0, dash);
  const std::string_view kopecks = dash == std::string_view::npos ? std::string_view() : amount.substr(dash + 1);
  if ((rubles.empty() && kopecks.empty()) || !AllDigits(rubles) || !AllDigits(kopecks)) return std::nullopt;
  if (RublesOverSumLimit(rubles)) return std::nullopt;
  std::string_view cents = kopecks;
  while (cents.size() > 2 && cents.front() == '0') cents.remove_prefix(1);
  if (cents.size() > 2) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : rubles) value = value * 10 + (c - '0');
  std::int64_t parts = 0;
  for (const char c : cents) parts = parts * 10 + (c - '0');
  return value * 100 + parts;
}

std::string SumOverLimitReason() { return std::string("больше наибольшей допустимой: 999 999 999 999 999.99"_w); }
