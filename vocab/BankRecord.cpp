#include "BankRecord.h"

#include <algorithm>
#include <array>

namespace {

// PtType codes of the Bank of Russia's own units: main office, cash-settlement centre,
// division, structural unit of the central office, cash centre, field unit; and 99, a
// client of the Bank of Russia that is not a participant, whose accounts it holds.
constexpr std::array<std::string_view, 7> kBankOfRussiaTypes = {"00", "10", "12", "15", "16", "40", "99"};

}  // namespace

bool IsBankOfRussiaUnit(std::string_view participantType) {
  return std::find(kBankOfRussiaTypes.begin(), kBankOfRussiaTypes.end(), participantType) != kBankOfRussiaTypes.end();
}
