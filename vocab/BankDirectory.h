#pragma once
// The directory of banks in use and the questions the payment forms ask of it: the one
// imported last (an ED807 file or a dBase table, compiled in the data folder for
// directories) or, without an import, the shipped voc/bnkseek.dbf (code page 866).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocab/BankRecord.h"
#include "vocab/BankIndex.h"
#include "vocab/CompiledBankDirectory.h"

class DbfFile;
class DataPlaces;

// A directory of banks as the payment forms ask it: an imported one (compiled, in the data
// folder for directories) or a dBase table (indexed in memory). The program makes one at
// its start and hands it to what needs it; tests make their own.
class BankDirectory {
 public:
  // No directory: every BIK is unknown.
  BankDirectory();
  // The directory in use: the one imported into `dataFolder`, or else <folder>/bnkseek.dbf
  // (a relative folder is taken from the home folder of `places`; an installed program
  // without its own copy reads the shipped one). A missing or unreadable file leaves it
  // empty, silently.
  BankDirectory(const std::filesystem::path& folder, const std::filesystem::path& dataFolder, const DataPlaces& places);
  ~BankDirectory();
  BankDirectory(BankDirectory&&) noexcept;
  BankDirectory& operator=(BankDirectory&&) noexcept;

  // Makes a directory just imported the one in use.
  void Use(CompiledBankDirectory directory);
  // The imported directory in use; null when the dBase table (or nothing) serves.
  const CompiledBankDirectory* Imported() const;
  // The directory as one that can be searched: the imported one, or the dBase table
  // compiled in memory the first time it is asked for; null when there is none.
  const CompiledBankDirectory* ForSearch() const;
  // «Справочник БИК от 17.04.2026: 1428 записей» (Windows-1251); why the imported
  // directory could not be loaded, when it could not.
  std::string Summary() const;
  const std::string& LoadError() const { return loadError_; }

  // The correspondent account (a treasury office: its first ЕКС; empty for a participant
  // without one) / the bank text of the BIK; false (out unchanged) when not found.
  bool AccountByBik(std::string_view bik, std::string& account) const;
  bool NameByBik(std::string_view bik, std::string& text) const;
  // The record of the BIK; nullopt when the directory lacks it.
  std::optional<BankRecord> Find(std::string_view bik) const;
  // True when the directory is complete (a full file of the Bank of Russia): a BIK that it
  // lacks does not exist. The shipped sample and a dBase table are not complete.
  bool IsComplete() const;

 private:
  std::optional<BankRecord> ImportedRecord(std::string_view bik) const;

  BankIndex index_;
  std::optional<CompiledBankDirectory> imported_;
  std::filesystem::path tableFile_;
  mutable std::optional<CompiledBankDirectory> tableForSearch_;
  std::string loadError_;
};

// Reads the dBase file into the index given and sorts it; the number of banks taken,
// or -1 when the file cannot be opened (the index is then left as it was).
long ImportBankDirectory(const std::filesystem::path& file, BankIndex& index);
// The same over a table already open; the table is read from its first record on.
long ImportBankTable(DbfFile& table, BankIndex& index);
// The banks of a table already open, as records, each BIK once: the first record of it
// (the table is closed afterwards).
std::vector<BankRecord> ReadDbfBankRecords(DbfFile& table);

// The bank text of one record: "%s %s %s %s" of participant type, name, place type and
// place, or without the participant type when the P marker starts with "+"; at most 255.
std::string ComposeBankText(std::string_view participantCode, std::string_view name,
                            std::string_view placeTypeNumber, std::string_view place,
                            std::string_view marker);
