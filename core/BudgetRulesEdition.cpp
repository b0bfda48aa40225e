#include "core/BudgetRulesEdition.h"

#include <chrono>

#include "core/DatesAndPeriods.h"

namespace {

// 58н is in force from 01.04.2026.
long FirstDayOf58n() {
  using namespace std::chrono;
  return static_cast<long>(sys_days(year(2026) / April / 1).time_since_epoch().count());
}

}  // namespace

BudgetRulesEdition BudgetRulesEditionOn(std::optional<long> documentDay) {
  if (documentDay && *documentDay < FirstDayOf58n()) return BudgetRulesEdition::Order107n;
  return BudgetRulesEdition::Order58n;
}

BudgetRulesEdition BudgetRulesEditionOf(std::string_view documentDate) {
  return BudgetRulesEditionOn(DateDayNumber(documentDate));
}
