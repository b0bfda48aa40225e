#include "vocab/BankAccountChoice.h"

#include <ctime>

#include "core/Clock.h"
#include "core/DatesAndPeriods.h"

namespace {

constexpr std::string_view kTreasuryOffice = "52";

std::string_view WantedType(const BankRecord& record) {
  return record.participantType == kTreasuryOffice ? "UTRA" : "CRSA";
}

bool InForce(const BankAccount& account, int today) {
  if (account.deleted) return false;
  const int out = DirectoryDayNumber(account.dateOut);
  return out == 0 || today == 0 || out > today;
}

// The accounts of the wanted kind, those in force first, each group in the file's order.
std::vector<const BankAccount*> Candidates(const BankRecord& record, std::string_view today) {
  const int day = DirectoryDayNumber(today);
  std::vector<const BankAccount*> inForce, excluded;
  for (const BankAccount& account : record.accounts) {
    if (account.type != WantedType(record)) continue;
    (InForce(account, day) ? inForce : excluded).push_back(&account);
  }
  if (inForce.empty()) return excluded;
  return inForce;
}

}  // namespace

std::string TodayForDirectory() { return LocalDateText(CurrentTime()); }

int DirectoryDayNumber(std::string_view date) {
  if (date.size() != 10 || date[2] != '.' || date[5] != '.') return 0;
  int value = 0;
  for (const std::size_t at : {6u, 7u, 8u, 9u, 3u, 4u, 0u, 1u}) {
    if (date[at] < '0' || date[at] > '9') return 0;
    value = value * 10 + (date[at] - '0');
  }
  return value;
}

std::string CorrespondentAccountOf(const BankRecord& record, std::string_view today) {
  const auto candidates = Candidates(record, today);
  return candidates.empty() ? std::string() : candidates.front()->number;
}

std::vector<std::string> OtherCorrespondentAccounts(const BankRecord& record, std::string_view today) {
  const auto candidates = Candidates(record, today);
  std::vector<std::string> others;
  for (std::size_t i = 1; i < candidates.size(); ++i) others.push_back(candidates[i]->number);
  return others;
}
