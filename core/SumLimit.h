#pragma once
// The one limit on a sum of money, kept by every reader of sums (documents, exchange files,
// statements), by the form and by the check: 999 999 999 999 999 rubles 99 kopecks, what the
// form's sum field of 18 characters holds ("999999999999999-99") and a signed 64-bit number
// of kopecks holds with room for totals. Windows-1251 texts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::int64_t kLargestSumKopecks = 99'999'999'999'999'999;
// Digits of the rubles of the largest sum.
inline constexpr std::size_t kLargestSumRubleDigits = 15;

// True when the rubles, digits (leading zeros aside), are more than the largest sum holds.
bool RublesOverSumLimit(std::string_view rubleDigits);

// A sum as fields keep it ("1000-05", "1000-5", "1000", "-50"; blanks around) in kopecks;
// nullopt when it is not digits, its kopecks are more than two digits, or it is over the limit.
std::optional<std::int64_t> FieldSumKopecks(std::string_view amount);

// Why a sum is refused: «больше наибольшей допустимой: 999 999 999 999 999.99».
std::string SumOverLimitReason();
