#include "forms/PayeeBankName.h"

#include <algorithm>

#include "core/CodePage.h"

namespace {

constexpr std::string_view kSingleTreasuryAccount = "UTRA";

bool IsLiveTreasuryAccount(const BankAccount& account) {
  return account.type == kSingleTreasuryAccount && !account.deleted && !account.holderBik.empty();
}

// Letter case and runs of spaces aside.
std::string Comparable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return Cp1251ToUpper(out);
}

}  // namespace

std::optional<std::string> TreasuryOfficeBankName(const BankRecord& office, std::string_view account,
                                                  const BankFinder& findBank) {
  if (!findBank || office.name.empty()) return std::nullopt;
  const auto& accounts = office.accounts;
  auto held = std::find_if(accounts.begin(), accounts.end(), [&](const BankAccount& entry) {
    return IsLiveTreasuryAccount(entry) && entry.number == account;
  });
  if (held == accounts.end()) held = std::find_if(accounts.begin(), accounts.end(), IsLiveTreasuryAccount);
  if (held == accounts.end()) return std::nullopt;
  const std::optional<BankRecord> unit = findBank(held->holderBik);
  if (!unit || unit->name.empty()) return std::nullopt;
  std::string name = unit->name + "//" + office.name;
  if (!office.place.empty()) {
    name += ", ";
    if (!office.placeType.empty()) name += office.placeType + " ";
    name += office.place;
  }
  return name;
}

std::optional<std::string> SuggestedPayeeBankName(const FieldMap& fields, const BankFinder& findBank) {
  const std::string& bik = FieldValue(fields, "BPOL_BIC");
  if (!findBank || bik.empty()) return std::nullopt;
  const std::optional<BankRecord> office = findBank(bik);
  if (!office) return std::nullopt;
  auto name = TreasuryOfficeBankName(*office, FieldValue(fields, "BPOL_ACC"), findBank);
  if (!name || Comparable(*name) == Comparable(FieldValue(fields, "BPOL_NAME"))) return std::nullopt;
  return name;
}
