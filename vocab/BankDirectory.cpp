#include "vocab/BankDirectory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

#include "vocab/BankAccountChoice.h"
#include "vocab/BankDirectoryFiles.h"
#include "vocab/BankIndex.h"
#include "core/Clock.h"
#include "core/DataPlaces.h"
#include "vocab/CompiledBankDirectory.h"
#include "vocab/DbfFile.h"
#include "core/CodePage.h"

namespace {

constexpr std::size_t kMaxBankText = 255;
constexpr std::string_view kDirectoryFileName = "bnkseek.dbf";

struct ParticipantType {
  std::string_view code;
  std::string_view abbreviation;
};

// PZN codes of the central bank's directory and the short forms put before the bank name.
constexpr std::array<ParticipantType, 21> kParticipantTypes = {{
    {"00", "ГРКЦ"_w}, {"10", "РКЦ"_w},  {"20", "Б"_w},    {"21", "КБ"_w},   {"22", "СБ"_w},
    {"23", "АКБ"_w},  {"24", "ЧКБ"_w},  {"25", "КОПБ"_w}, {"26", "АПБ"_w},  {"30", "ФБ"_w},
    {"31", "ФКБ"_w},  {"32", "Отд."_w}, {"33", "ФАКБ"_w}, {"34", "ФЧКБ"_w}, {"35", "ФКОБ"_w},
    {"36", "Отд."_w}, {"40", "ПУ"_w},   {"50", "ЦХ"_w},   {"70", "КУ"_w},   {"71", "КЛ"_w},
    {"72", "ОРЦБ"_w},
}};

// Place types by the number in TNP; 0 and 8..23 have no abbreviation.
constexpr std::array<std::string_view, 24> kPlaceTypes = {
    "", "Г."_w, "П."_w, "С."_w, "ПГТ."_w, "СТ-ЦА"_w, "АУЛ"_w, "РП"_w,
};

std::string_view ParticipantAbbreviation(std::string_view code) {
  if (code.size() != 2) return {};  // every code of the table has two characters
  for (const auto& type : kParticipantTypes)
    if (type.code[0] == code[0] && type.code[1] == code[1]) return type.abbreviation;
  return {};
}

// A number outside 0..23, or no number at all, gives no place type rather than a wrong one.
std::string_view PlaceAbbreviation(std::string_view number) {
  while (!number.empty() && (number.front() == ' ' || number.front() == '\t')) number.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || value < 0 || value >= static_cast<int>(kPlaceTypes.size())) return {};
  return kPlaceTypes[static_cast<std::size_t>(value)];
}

bool IsLineBreakOrSpace(char c) { return c == ' ' || c == '\r' || c == '\n'; }

std::string_view WithoutTrailingBreaksAndSpaces(std::string_view field) {
  while (!field.empty() && IsLineBreakOrSpace(field.back())) field.remove_suffix(1);
  return field;
}

// The field as the reader hands it out (up to a NUL), without its trailing padding.
std::string_view TrimmedField(const DbfFile& table, int field) {
  return WithoutTrailingBreaksAndSpaces(table.FieldView(field));
}

// Every CR, LF and space removed (BIK, account).
void TakeWithoutBreaksAndSpaces(std::string_view field, std::string& out) {
  out.resize(field.size());
  std::size_t kept = 0;
  for (char c : field) {
    out[kept] = c;
    kept += IsLineBreakOrSpace(c) ? 0 : 1;
  }
  out.resize(kept);
}

// Converted from 866, then trailing CR, LF and spaces removed: the pseudo-graphics that
// Windows-1251 lacks become spaces and go with them.
void TakeConverted(std::string_view field, std::string& out) {
  Cp866ToCp1251Into(field, out);
  out.resize(WithoutTrailingBreaksAndSpaces(out).size());
}

struct DirectoryFields {
  int bik, account, name, place, participant, marker, placeType;
};

}  // namespace

namespace {

void ComposeBankTextInto(std::string& text, std::string_view participantCode, std::string_view name,
                         std::string_view placeTypeNumber, std::string_view place,
                         std::string_view marker) {
  text.clear();
  if (marker.empty() || marker.front() != '+') {
    text += ParticipantAbbreviation(participantCode);
    text += ' ';
  }
  text += name;
  text += ' ';
  text += PlaceAbbreviation(placeTypeNumber);
  text += ' ';
  text += place;
  // The longest text a bank field of the forms takes.
  if (text.size() > kMaxBankText) text.resize(kMaxBankText);
}

}  // namespace

std::string ComposeBankText(std::string_view participantCode, std::string_view name,
                            std::string_view placeTypeNumber, std::string_view place,
                            std::string_view marker) {
  std::string text;
  ComposeBankTextInto(text, participantCode, name, placeTypeNumber, place, marker);
  return text;
}

long ImportBankDirectory(const std::filesystem::path& file, BankIndex& index) {
  DbfFile table;
  if (table.Open(file) != 0) return -1;
  return ImportBankTable(table, index);
}

namespace {

// One bank of a dBase table as the reader cleans it.
struct DbfBank {
  std::string bik, account, name, place, participant, text;
  std::string_view placeType;  // the abbreviation of the TNP number
};

// Calls `take` for every record with a BIK and a name, from the first record on.
template <class Take>
void ForEachDbfBank(DbfFile& table, Take take) {
  const DirectoryFields numbers{table.FieldNumber("NEWNUM"), table.FieldNumber("KSNP"),
                                table.FieldNumber("NAMEP"),  table.FieldNumber("NNP"),
                                table.FieldNumber("PZN"),    table.FieldNumber("P"),
                                table.FieldNumber("TNP")};
  // A field the file lacks has the number -1 and reads as the empty text.
  DbfBank bank;
  const int count = table.RecordCount();
  for (int record = 1; record <= count; ++record) {
    table.ReadRecord(record == 1 ? DbfFile::kFirstRecord : DbfFile::kNextRecord);
    TakeWithoutBreaksAndSpaces(TrimmedField(table, numbers.bik), bank.bik);
    TakeConverted(TrimmedField(table, numbers.name), bank.name);
    if (bank.bik.empty() || bank.name.empty()) continue;
    TakeWithoutBreaksAndSpaces(TrimmedField(table, numbers.account), bank.account);
    TakeConverted(TrimmedField(table, numbers.place), bank.place);
    bank.participant.assign(TrimmedField(table, numbers.participant));
    const std::string_view placeTypeNumber = table.FieldView(numbers.placeType);
    bank.placeType = PlaceAbbreviation(placeTypeNumber);
    ComposeBankTextInto(bank.text, bank.participant, bank.name, placeTypeNumber, bank.place,
                        table.FieldView(numbers.marker));
    take(bank);
  }
}

}  // namespace

long ImportBankTable(DbfFile& table, BankIndex& index) {
  if (!table.IsOpen()) return -1;
  long added = 0;
  ForEachDbfBank(table, [&](const DbfBank& bank) {
    const std::size_t before = index.RecordCount();
    index.AddRecord(bank.bik, bank.account, bank.text);
    if (index.RecordCount() > before) ++added;
  });
  table.Close();
  index.SortIndex();
  return added;
}

std::vector<BankRecord> ReadDbfBankRecords(DbfFile& table) {
  std::vector<BankRecord> records;
  if (!table.IsOpen()) return records;
  std::set<std::string> seen;
  ForEachDbfBank(table, [&](const DbfBank& bank) {
    // A BIK given twice (a bank excluded and its BIK given again): the first record is the
    // one the program always took.
    if (!seen.insert(bank.bik.substr(0, BankIndex::kMaxBikLength)).second) return;
    BankRecord& record = records.emplace_back();
    record.bik = bank.bik.substr(0, BankIndex::kMaxBikLength);
    record.name = bank.name;
    record.placeType = bank.placeType;
    record.place = bank.place;
    record.text = bank.text;
    // A dBase record carries one correspondent account and no account types.
    if (!bank.account.empty())
      record.accounts.push_back(BankAccount{bank.account.substr(0, BankIndex::kMaxAccountLength), "CRSA", {}, {},
                                            false, {}});
  });
  table.Close();
  return records;
}

BankDirectory::BankDirectory() = default;

BankDirectory::BankDirectory(const std::filesystem::path& folder, const std::filesystem::path& dataFolder,
                             const DataPlaces& places)
{
  imported_ = LoadImportedBankDirectory(dataFolder, loadError_);
  if (imported_) return;
  // A relative folder is taken from the home folder, where the directory file lives.
  const std::filesystem::path base = folder.is_relative() ? places.HomeFolder() / folder : folder;
  std::filesystem::path file = base / kDirectoryFileName;
  // An installed program that has not laid out its own copy yet reads the shipped one.
  std::error_code ec;
  const std::filesystem::path shipped = places.ShippedDataFolder() / "voc" / kDirectoryFileName;
  if (places.IsInstalledLayout() && !std::filesystem::exists(file, ec)) file = shipped;
  tableFile_ = file;
  ImportBankDirectory(tableFile_, index_);
}

BankDirectory::~BankDirectory() = default;
BankDirectory::BankDirectory(BankDirectory&&) noexcept = default;
BankDirectory& BankDirectory::operator=(BankDirectory&&) noexcept = default;

void BankDirectory::Use(CompiledBankDirectory directory) {
  index_.Clear();
  imported_ = std::move(directory);
  loadError_.clear();
}

const CompiledBankDirectory* BankDirectory::Imported() const { return imported_ ? &*imported_ : nullptr; }

const CompiledBankDirectory* BankDirectory::ForSearch() const {
  if (imported_) return &*imported_;
  if (!tableForSearch_ && !tableFile_.empty()) {
    DbfFile table;
    if (table.Open(tableFile_) != 0) return nullptr;
    std::string error;
    tableForSearch_ =
        CompiledBankDirectory::FromBytes(CompileBankDirectory(ReadDbfBankRecords(table), BankDirectoryInfo{}), error);
  }
  return tableForSearch_ ? &*tableForSearch_ : nullptr;
}

std::string BankDirectory::Summary() const {
  if (imported_) return BankDirectorySummary(imported_->Info().date, imported_->Count());
  return BankDirectorySummary({}, index_.RecordCount());
}

std::optional<BankRecord> BankDirectory::ImportedRecord(std::string_view bik) const {
  const std::optional<std::size_t> position = imported_->Find(bik);
  if (!position) return std::nullopt;
  return imported_->Record(*position);
}

bool BankDirectory::AccountByBik(std::string_view bik, std::string& account) const {
  if (imported_) {
    const std::optional<BankRecord> record = ImportedRecord(bik);
    if (!record) return false;
    account = CorrespondentAccountOf(*record, TodayForDirectory());
    return true;
  }
  std::vector<std::string> accounts, texts;
  if (!index_.FindByBik(bik, accounts, texts) || accounts.empty()) return false;
  account = accounts.front();
  return true;
}

bool BankDirectory::NameByBik(std::string_view bik, std::string& text) const {
  if (imported_) {
    const std::optional<BankRecord> record = ImportedRecord(bik);
    if (!record) return false;
    text = record->text;
    return true;
  }
  std::vector<std::string> accounts, texts;
  if (!index_.FindByBik(bik, accounts, texts) || texts.empty()) return false;
  text = texts.front();
  return true;
}

std::optional<BankRecord> BankDirectory::Find(std::string_view bik) const {
  if (imported_) return ImportedRecord(bik);
  std::vector<std::string> accounts, texts;
  if (!index_.FindByBik(bik, accounts, texts) || texts.empty()) return std::nullopt;
  BankRecord record;
  record.bik.assign(bik);
  record.text = texts.front();
  record.name = record.text;
  // A dBase record carries one correspondent account and no account types.
  for (const std::string& account : accounts)
    if (!account.empty()) record.accounts.push_back(BankAccount{account, "CRSA", {}, {}, false, {}});
  return record;
}

bool BankDirectory::IsComplete() const { return imported_ && imported_->Info().complete; }
