#include "AccountKey.h"

#include <algorithm>

namespace {

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int WeightedSum(std::string_view digits23) {
  constexpr int kWeights[3] = {7, 1, 3};
  int sum = 0;
  for (std::size_t i = 0; i < digits23.size(); ++i) sum += ((digits23[i] - '0') * kWeights[i % 3]) % 10;
  return sum;
}

}  // namespace

std::optional<std::string> AccountKeyPrefix(std::string_view bik, std::string_view account) {
  if (bik.size() != 9 || account.size() != 20 || !AllDigits(bik) || !AllDigits(account)) return {};
  const bool heldAtCentralBank = account.substr(0, 5) == "30101" || account.substr(0, 5) == "40102";
  if (heldAtCentralBank) return "0" + std::string(bik.substr(4, 2));
  return std::string(bik.substr(6, 3));
}

bool AccountKeyIsValid(std::string_view bik, std::string_view account) {
  const auto prefix = AccountKeyPrefix(bik, account);
  return prefix && WeightedSum(*prefix + std::string(account)) % 10 == 0;
}

std::optional<std::string> WithAccountKey(std::string_view bik, std::string_view account) {
  const auto prefix = AccountKeyPrefix(bik, account);
  if (!prefix) return {};
  std::string keyed(account);
  keyed[8] = '0';
  keyed[8] = static_cast<char>('0' + (WeightedSum(*prefix + keyed) % 10) * 3 % 10);
  return keyed;
}
