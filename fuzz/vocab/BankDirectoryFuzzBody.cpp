#include "fuzz/vocab/BankDirectoryFuzzBody.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "vocab/BankDirectoryFiles.h"
#include "vocab/BankSearch.h"
#include "vocab/CompiledBankDirectory.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool SameRestrictions(const std::vector<BankRestriction>& a, const std::vector<BankRestriction>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].code != b[i].code || a[i].date != b[i].date || a[i].successorBik != b[i].successorBik) return false;
  return true;
}

bool SameRecord(const BankRecord& a, const BankRecord& b) {
  if (a.bik != b.bik || a.name != b.name || a.placeType != b.placeType || a.place != b.place ||
      a.participantType != b.participantType || a.dateOut != b.dateOut || a.deleted != b.deleted || a.text != b.text ||
      !SameRestrictions(a.restrictions, b.restrictions) || a.accounts.size() != b.accounts.size())
    return false;
  for (std::size_t i = 0; i < a.accounts.size(); ++i) {
    const BankAccount &x = a.accounts[i], &y = b.accounts[i];
    if (x.number != y.number || x.type != y.type || x.holderBik != y.holderBik || x.dateOut != y.dateOut ||
        x.deleted != y.deleted || !SameRestrictions(x.restrictions, y.restrictions))
      return false;
  }
  return true;
}

void WalkDirectory(const CompiledBankDirectory& directory) {
  for (std::size_t i = 0; i < directory.Count(); ++i) {
    const auto found = directory.Find(directory.Bik(i));
    Require(found && *found == i);
    const BankRecord record = directory.Record(i);
    Require(record.bik == directory.Bik(i) && record.text == directory.Text(i));
  }
  Require(SearchBanks(directory, "", directory.Count() + 1).size() == directory.Count());
  SearchBanks(directory, directory.Count() > 0 ? directory.Text(0).substr(0, 3) : "a", 10);
}

// The bytes as a file imported into a data folder, as the program does: a refused file
// leaves the directory imported before in use; an accepted one is loaded back whole.
void ImportThroughFiles(std::string_view bytes, bool parses) {
  static const std::filesystem::path folder = [] {
    char pattern[] = "/tmp/vyr-bank-import-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  const std::filesystem::path file = folder / "input.xml";
  const std::filesystem::path data = folder / "banks";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string error;
  const std::optional<CompiledBankDirectory> before = LoadImportedBankDirectory(data, error);
  // A file that is not there changes nothing either.
  Require(!ImportBankDirectoryFile(folder / "missing.xml", data).imported);
  const BankImportResult result = ImportBankDirectoryFile(file, data);
  Require(!result.message.empty());
  Require(result.imported == parses);
  const std::optional<CompiledBankDirectory> after = LoadImportedBankDirectory(data, error);
  if (result.imported) {
    Require(result.directory.has_value() && after.has_value() && after->Count() == result.directory->Count());
    // A damaged index is rebuilt from the original kept beside it.
    const std::filesystem::path index = data / "directory.idx";
    if (std::filesystem::exists(index)) {
      std::filesystem::resize_file(index, std::filesystem::file_size(index) / 2);
      const std::optional<CompiledBankDirectory> rebuilt = LoadImportedBankDirectory(data, error);
      Require(rebuilt.has_value() && rebuilt->Count() == after->Count());
    }
  } else {
    Require(after.has_value() == before.has_value());
    if (after) Require(after->Count() == before->Count());
  }
}

}  // namespace

void BankDirectoryFileFuzzBody(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto parsed = ParseBankDirectoryBytes(bytes, error);
  ImportThroughFiles(bytes, parsed.has_value());
  if (!parsed) {
    Require(!error.empty());
    return;
  }
  Require(!parsed->records.empty());
  const std::string index = CompileBankDirectory(parsed->records, parsed->info);
  const auto directory = CompiledBankDirectory::FromBytes(index, error);
  Require(directory.has_value() && directory->Count() == parsed->records.size());
  for (const BankRecord& record : parsed->records) {
    const auto position = directory->Find(record.bik);
    Require(position.has_value() && SameRecord(directory->Record(*position), record));
  }
  WalkDirectory(*directory);
}

void CompiledBankDirectoryFuzzBody(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // As found, and with its checksum made right, so that the checks of sizes and offsets
  // behind the checksum are reached too.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) SealCompiledBankDirectory(bytes);
    std::string error;
    const auto directory = CompiledBankDirectory::FromBytes(bytes, error);
    if (!directory) {
      Require(!error.empty());
      continue;
    }
    WalkDirectory(*directory);
    // Compiled again from its own records, the directory reads back the same.
    std::vector<BankRecord> records;
    for (std::size_t i = 0; i < directory->Count() && i < 256; ++i) records.push_back(directory->Record(i));
    const auto again = CompiledBankDirectory::FromBytes(CompileBankDirectory(records, directory->Info()), error);
    Require(again.has_value() && again->Count() == records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      const auto position = again->Find(records[i].bik);
      Require(position.has_value() && SameRecord(again->Record(*position), records[i]));
    }
  }
}
