#include "tools/BankDirectoryWriter.h"

#include <array>
#include <fstream>
#include <random>
#include <sstream>

#include "core/AccountKey.h"
#include "core/CodePage.h"
#include "tools/DbfWriter.h"

namespace {

// The fields of the central bank's bnkseek.dbf; NAMEP as wide as in later exports, so
// that the treasury units' long names fit, and the P marker at the end.
const std::vector<DbfFieldDescriptor> kDirectoryFields = {
    {"VKEY", 'C', 8},    {"REAL", 'C', 4},   {"PZN", 'C', 2},     {"UER", 'C', 1},
    {"RGN", 'C', 2},     {"IND", 'C', 6},    {"TNP", 'C', 1},     {"NNP", 'C', 25},
    {"ADR", 'C', 30},    {"RKC", 'C', 9},    {"NAMEP", 'C', 160},  {"NAMEN", 'C', 30},
    {"NEWNUM", 'C', 9},  {"NEWKS", 'C', 9},  {"PERMFO", 'C', 6},  {"SROK", 'C', 2},
    {"AT1", 'C', 7},     {"AT2", 'C', 7},    {"TELEF", 'C', 25},  {"REGN", 'C', 9},
    {"OKPO", 'C', 8},    {"DT_IZM", 'D', 8}, {"CKS", 'C', 6},     {"KSNP", 'C', 20},
    {"DATE_IN", 'D', 8}, {"DATE_CH", 'D', 8}, {"VKEYDEL", 'C', 8}, {"DT_IZMR", 'D', 8},
    {"P", 'C', 1},
};

enum Column { kVkey = 0, kPzn = 2, kRgn = 4, kTnp = 6, kNnp = 7, kNamep = 10, kNamen = 11,
              kNewnum = 12, kKsnp = 23, kDateIn = 24, kMarker = 28 };

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells(1);
  for (char c : line) {
    if (c == '\t') cells.emplace_back();
    else if (c != '\r') cells.back() += c;
  }
  return cells;
}

}  // namespace

std::optional<std::vector<BankRow>> ReadBanksTsv(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path.string();
    return std::nullopt;
  }
  std::vector<BankRow> banks;
  std::string line;
  std::getline(in, line);  // column names
  for (int number = 2; std::getline(in, line); ++number) {
    if (line.empty() || line == "\r" || line[0] == '#') continue;
    const auto cells = SplitTabs(line);
    if (cells.size() != 6 && cells.size() != 7) {
      error = path.string() + ":" + std::to_string(number) + ": 6 or 7 tab-separated columns expected";
      return std::nullopt;
    }
    banks.push_back({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5],
                     cells.size() == 7 ? cells[6] : std::string()});
  }
  return banks;
}

std::vector<BankRow> SyntheticBanks(std::size_t count, std::uint32_t seed) {
  static const std::array<const char*, 12> kWords = {
      "ВОСТОК", "СЕВЕРНЫЙ", "ПРОМСТРОЙ", "ЗАРЕЧЬЕ", "АГРОКРЕДИТ", "РЕГИОН",
      "ЭНЕРГО", "МОРСКОЙ", "ТАЙГА", "ВОЛЖСКИЙ", "УРАЛЬСКИЙ", "ИНВЕСТ"};
  static const std::array<const char*, 10> kPlaces = {
      "МОСКВА", "САНКТ-ПЕТЕРБУРГ", "НОВОСИБИРСК", "ЕКАТЕРИНБУРГ", "КАЗАНЬ",
      "НИЖНИЙ НОВГОРОД", "ЧЕЛЯБИНСК", "САМАРА", "ОМСК", "РОСТОВ-НА-ДОНУ"};
  static const std::array<const char*, 6> kParticipants = {"20", "30", "32", "10", "71", "99"};
  std::mt19937 random(seed);
  const auto pick = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::vector<BankRow> banks;
  banks.reserve(count);
  char digits[24];
  for (std::size_t i = 0; i < count; ++i) {
    BankRow bank;
    std::snprintf(digits, sizeof digits, "04%02zu%05zu", 1 + pick(99), pick(100000));
    bank.bik = digits;
    bank.account = *WithAccountKey(bank.bik, "30101810000000000" + bank.bik.substr(6, 3));
    bank.name = std::string(i % 3 == 0 ? "ФИЛИАЛ \"" : "АО \"") + kWords[pick(kWords.size())] + " " +
                kWords[pick(kWords.size())] + "\" БАНК № " + std::to_string(i % 9000 + 1);
    bank.participant = kParticipants[pick(kParticipants.size())];
    bank.placeType = std::to_string(pick(8));
    bank.place = kPlaces[pick(kPlaces.size())];
    banks.push_back(std::move(bank));
  }
  return banks;
}

std::optional<std::string> BuildBankDirectory(const std::vector<BankRow>& banks) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(banks.size());
  for (std::size_t i = 0; i < banks.size(); ++i) {
    const BankRow& bank = banks[i];
    auto name = Utf8ToCp866(bank.name);
    auto place = Utf8ToCp866(bank.place);
    if (!name || !place) return std::nullopt;
    std::vector<std::string> row(kDirectoryFields.size());
    char key[24];
    std::snprintf(key, sizeof key, "%08zu", i + 1);
    row[kVkey] = key;
    row[kPzn] = bank.participant;
    row[kRgn] = bank.bik.size() >= 4 ? bank.bik.substr(2, 2) : "";
    row[kTnp] = bank.placeType;
    row[kNnp] = *place;
    row[kNamep] = *name;
    row[kNamen] = name->substr(0, 18);
    row[kNewnum] = bank.bik;
    row[kKsnp] = bank.account;
    row[kDateIn] = "19980101";
    row[kMarker] = bank.marker;
    rows.push_back(std::move(row));
  }
  return BuildDbf(kDirectoryFields, rows);
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}
