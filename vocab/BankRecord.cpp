#include "vocab/BankRecord.h"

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

namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string ComposeParticipantText(std::string_view name, std::string_view placeType, std::string_view place) {
  name = Trimmed(name);
  placeType = Trimmed(placeType);
  place = Trimmed(place);
  std::string text;
  text.reserve(name.size() + placeType.size() + place.size() + 3);
  const auto add = [&text](std::string_view piece) {
    if (piece.empty()) return;
    if (!text.empty()) text += ' ';
    text += piece;
  };
  add(name);
  if (!place.empty()) {
    add(placeType);
    if (!placeType.empty() && placeType.size() <= 3 && placeType.back() != '.') text += '.';
    add(place);
  }
  return text;
}
