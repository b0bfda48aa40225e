#include "BankDirectory.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "CBankIndex.h"
#include "CDbfFile.h"
#include "CodePage.h"
#include "SupportLibrary.h"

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
  for (const auto& type : kParticipantTypes)
    if (type.code == code) return type.abbreviation;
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

void RemoveBreaksAndSpaces(std::string& text) {
  text.erase(std::remove_if(text.begin(), text.end(), IsLineBreakOrSpace), text.end());
}

void TrimTrailing(std::string& text) {
  while (!text.empty() && IsLineBreakOrSpace(text.back())) text.pop_back();
}

CBankIndex& ProgramBankIndex() {
  static CBankIndex index;
  return index;
}

bool gDirectoryLoaded = false;

struct DirectoryFields {
  int bik, account, name, place, participant, marker, placeType;
};

// A field the file lacks (number -1) reads as the empty text.
void ReadField(const CDbfFile& table, int number, std::string& out) {
  if (table.GetField(number, out) != 0) out.clear();
}

}  // namespace

std::string ComposeBankText(std::string_view participantCode, std::string_view name,
                            std::string_view placeTypeNumber, std::string_view place,
                            std::string_view marker) {
  const std::string_view placeType = PlaceAbbreviation(placeTypeNumber);
  std::string text;
  text.reserve(name.size() + place.size() + 16);
  if (marker.empty() || marker.front() != '+') {
    text += ParticipantAbbreviation(participantCode);
    text += ' ';
  }
  text += name;
  text += ' ';
  text += placeType;
  text += ' ';
  text += place;
  // The longest text a bank field of the forms takes.
  if (text.size() > kMaxBankText) text.resize(kMaxBankText);
  return text;
}

long ImportBankDirectory(const std::filesystem::path& file, CBankIndex& index) {
  CDbfFile table;
  if (table.Open(file) != 0) return -1;
  return ImportBankTable(table, index);
}

long ImportBankTable(CDbfFile& table, CBankIndex& index) {
  if (!table.IsOpen()) return -1;
  const DirectoryFields numbers{table.FieldNumber("NEWNUM"), table.FieldNumber("KSNP"),
                                table.FieldNumber("NAMEP"),  table.FieldNumber("NNP"),
                                table.FieldNumber("PZN"),    table.FieldNumber("P"),
                                table.FieldNumber("TNP")};
  std::string bik, account, name, place, participant, marker, placeType;
  long added = 0;
  const int count = table.RecordCount();
  for (int record = 1; record <= count; ++record) {
    table.ReadRecord(record == 1 ? CDbfFile::kFirstRecord : CDbfFile::kNextRecord);
    ReadField(table, numbers.bik, bik);
    RemoveBreaksAndSpaces(bik);
    ReadField(table, numbers.name, name);
    Cp866ToCp1251InPlace(name);
    TrimTrailing(name);
    if (bik.empty() || name.empty()) continue;
    ReadField(table, numbers.account, account);
    RemoveBreaksAndSpaces(account);
    ReadField(table, numbers.place, place);
    Cp866ToCp1251InPlace(place);
    TrimTrailing(place);
    ReadField(table, numbers.participant, participant);
    TrimTrailing(participant);
    ReadField(table, numbers.marker, marker);
    ReadField(table, numbers.placeType, placeType);
    const std::size_t before = index.RecordCount();
    index.AddRecord(bik, account, ComposeBankText(participant, name, placeType, place, marker));
    if (index.RecordCount() > before) ++added;
  }
  table.Close();
  index.SortIndex();
  return added;
}

void LoadBankDirectory(const std::filesystem::path& folder) {
  if (gDirectoryLoaded) return;
  gDirectoryLoaded = true;
  // A relative folder is taken from the home directory, where the directory file lives.
  const std::filesystem::path base = folder.is_relative() ? GetHomeDirectory() / folder : folder;
  ImportBankDirectory(base / kDirectoryFileName, ProgramBankIndex());
}

void FreeBankDirectory() {
  ProgramBankIndex().Clear();
  gDirectoryLoaded = false;
}

bool BankAccountByBik(std::string_view bik, std::string& account) {
  std::vector<std::string> accounts, texts;
  if (!ProgramBankIndex().FindByBik(bik, accounts, texts) || accounts.empty()) return false;
  account = accounts.front();
  return true;
}

bool BankNameByBik(std::string_view bik, std::string& text) {
  std::vector<std::string> accounts, texts;
  if (!ProgramBankIndex().FindByBik(bik, accounts, texts) || texts.empty()) return false;
  text = texts.front();
  return true;
}
