#include "fuzz/vocab/DbfReaderFuzzBody.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "vocab/BankDirectory.h"
#include "vocab/BankIndex.h"
#include "vocab/DbfFile.h"
#include "vocab/CompiledBankDirectory.h"
#include "core/DataPlaces.h"
#include "core/SupportLibrary.h"

namespace {

// Aborts, naming the line of the promise broken.
void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "dbf reader fuzzer: promise of line %d broken\n", line);
  std::abort();
}

}  // namespace

void DbfReaderFuzzBody(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DbfFile table;
  if (table.OpenBytes(bytes) != 0) return;
  const int fields = table.FieldCount();
  const int records = table.RecordCount();
  Require(fields >= 0 && records >= 0);
  // No more records than the bytes after the header can hold.
  Require(static_cast<std::size_t>(records) <= size);
  std::string value;
  for (int record = 1; record <= records; ++record) {
    Require(table.ReadRecord(record == 1 ? DbfFile::kFirstRecord : DbfFile::kNextRecord) == 0);
    for (int field = 1; field <= fields; ++field) {
      Require(table.GetField(field, value) == 0);
      Require(value.size() <= static_cast<std::size_t>(table.FieldLength(field)));
    }
  }
  Require(table.ReadRecord(DbfFile::kNextRecord) == -1);
  Require(table.GetField(0, value) == -1 && table.GetField(fields + 1, value) == -1);
  table.Close();

  DbfFile again;
  Require(again.OpenBytes(bytes) == 0);
  BankIndex index;
  const long imported = ImportBankTable(again, index);
  Require(imported >= 0 && imported <= records);
  Require(index.IsLoaded() && index.RecordCount() == static_cast<std::size_t>(imported));
  std::vector<std::string> accounts, texts;
  if (again.GoToRecord(1) == 0 && again.GetField(again.FieldNumber("NEWNUM"), value) == 0)
    index.FindByBik(value, accounts, texts);
  Require(accounts.size() <= BankIndex::kMaxListEntries && texts.size() <= BankIndex::kMaxListEntries);

  // Every BIK of the table is asked for, found banks give their texts; memory stays counted.
  DbfFile lookup;
  Require(lookup.OpenBytes(bytes) == 0);
  for (int record = 1; record <= records && record <= 256; ++record) {
    if (lookup.GoToRecord(record) != 0 || lookup.GetField(lookup.FieldNumber("NEWNUM"), value) != 0) continue;
    accounts.clear();
    texts.clear();
    // (A text of kMaxEntryLength or more is left out of its list, an account never is.)
    if (index.FindByBik(value, accounts, texts)) Require(!accounts.empty() && texts.size() <= accounts.size());
  }
  Require(index.MemoryBytes() >= index.TextBytes());

  // The same table read from a file, as the program does, through the safe reader, into a
  // directory of banks: every lookup agrees with the index.
  static const std::filesystem::path folder = [] {
    char pattern[] = "/tmp/vyr-dbf-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  {
    std::ofstream out(folder / "bnkseek.dbf", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  BankIndex fromFile;
  Require(ImportBankDirectory(folder / "bnkseek.dbf", fromFile) == imported);
  // Nothing imported: the table serves.
  BankDirectory directory(folder, folder / "banks", DataPlaces(folder, folder));
  if (lookup.GoToRecord(1) == 0 && lookup.GetField(lookup.FieldNumber("NEWNUM"), value) == 0) {
    std::string account, text;
    accounts.clear();
    texts.clear();
    const bool known = index.FindByBik(value, accounts, texts);
    Require(directory.AccountByBik(value, account) == (known && !accounts.empty()));
    Require(directory.NameByBik(value, text) == (known && !texts.empty()));
    if (!accounts.empty()) Require(account == accounts.front());
    if (!texts.empty()) Require(text == texts.front());
    const std::optional<BankRecord> record = directory.Find(value);
    Require(record.has_value() == (known && !texts.empty()));
    (void)directory.IsComplete();
  }
  // The same table compiled as an imported directory is searched and answers every lookup
  // of the program for its banks.
  Require(directory.ForSearch() == nullptr || directory.ForSearch()->Count() <= static_cast<std::size_t>(records));
  Require(!directory.Summary().empty());
  (void)directory.LoadError();
  DbfFile forImport;
  Require(forImport.OpenBytes(bytes) == 0);
  const std::vector<BankRecord> banks = ReadDbfBankRecords(forImport);
  std::string compileError;
  std::optional<CompiledBankDirectory> compiled =
      CompiledBankDirectory::FromBytes(CompileBankDirectory(banks, BankDirectoryInfo{}), compileError);
  if (compiled) {
    directory.Use(std::move(*compiled));
    Require(directory.Imported() != nullptr && directory.ForSearch() == directory.Imported());
    for (std::size_t i = 0; i < banks.size() && i < 64; ++i) {
      std::string account, text;
      const bool found = directory.Find(banks[i].bik).has_value();
      Require(directory.NameByBik(banks[i].bik, text) == found);
      Require(directory.AccountByBik(banks[i].bik, account) == found);
    }
    Require(!directory.IsComplete());
    Require(!directory.Summary().empty());
  }
  index.Clear();
  Require(!index.IsLoaded() || index.RecordCount() == 0);

  // A bank's text composed from slices of the input is never longer than a form's bank field.
  const std::string_view part = bytes.substr(0, std::min<std::size_t>(size, 30));
  Require(ComposeBankText(part.substr(0, 2), part, part.substr(0, 1), part, part.substr(0, 1)).size() <= 255);

  // The index on its own, filled with slices of the input as BIKs and texts, under a memory
  // limit taken from the input too: every BIK stored is found again; a shortage is reported
  // and only costs records.
  BankIndex direct;
  direct.SetMemoryLimitForTesting(size == 0 ? 0 : static_cast<std::size_t>(data[size - 1]) * 96);
  int shortages = 0;
  SetMessageHook([&shortages](std::string_view, std::string_view) { ++shortages; });
  std::vector<std::string_view> biks;
  for (std::size_t at = 0; at + 9 <= size && biks.size() < 64; at += 9) {
    const std::string_view bik = bytes.substr(at, 9);
    direct.AddRecord(bik, bytes.substr(at, 20), bytes.substr(at, 40));
    biks.push_back(bik);
  }
  direct.SortIndex();
  SetMessageHook({});
  Require(direct.IsLoaded() && direct.RecordCount() <= biks.size());
  for (const std::string_view bik : biks) {
    const bool found = direct.FindByBik(bik, accounts, texts);
    if (shortages == 0 && bik.find('\0') == std::string_view::npos) Require(found);
    Require(accounts.size() <= BankIndex::kMaxListEntries);
  }
}
