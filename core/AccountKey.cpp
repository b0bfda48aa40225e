#include "core/AccountKey.h"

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

bool IsHeldInBankOfRussia(std::string_view account) {
  return account.starts_with("30101") || account.starts_with("40102");
}

std::optional<std::string> AccountKeyPrefix(std::string_view bik, AccountHolder holder) {
  if (bik.size() != 9 || !AllDigits(bik)) return {};
  if (holder == AccountHolder::BankOfRussia) return "0" + std::string(bik.substr(4, 2));
  return std::string(bik.substr(6, 3));
}

std::optional<std::string> AccountKeyPrefix(std::string_view bik, std::string_view account) {
  if (account.size() != 20 || !AllDigits(account)) return {};
  return AccountKeyPrefix(bik, IsHeldInBankOfRussia(account) ? AccountHolder::BankOfRussia
                                                             : AccountHolder::CreditInstitution);
}

bool AccountKeyMatches(std::string_view prefix, std::string_view account) {
  if (prefix.size() != 3 || account.size() != 20 || !AllDigits(prefix) || !AllDigits(account)) return false;
  return WeightedSum(std::string(prefix) + std::string(account)) % 10 == 0;
}

bool AccountKeyIsValid(std::string_view bik, std::string_view account) {
  const auto prefix = AccountKeyPrefix(bik, account);
  return prefix && AccountKeyMatches(*prefix, account);
}

std::optional<std::string> WithAccountKey(std::string_view bik, std::string_view account) {
  const auto prefix = AccountKeyPrefix(bik, account);
  if (!prefix) return {};
  std::string keyed(account);
  keyed[8] = '0';
  keyed[8] = static_cast<char>('0' + (WeightedSum(*prefix + keyed) % 10) * 3 % 10);
  return keyed;
}
