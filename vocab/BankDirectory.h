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

class CBankIndex;
class CDbfFile;
class CompiledBankDirectory;

// Loads the directory in use the first time it is called: the one imported into the data
// folder for directories, or <folder>/bnkseek.dbf; later calls do nothing until
// FreeBankDirectory. A missing or unreadable file leaves the directory empty, silently.
void LoadBankDirectory(const std::filesystem::path& folder);
// The same with the data folder given.
void LoadBankDirectories(const std::filesystem::path& folder, const std::filesystem::path& dataFolder);
void FreeBankDirectory();
// Makes a directory just imported the one in use.
void UseBankDirectory(CompiledBankDirectory directory);
// The imported directory in use; null when the dBase table (or nothing) serves.
const CompiledBankDirectory* ImportedBankDirectory();
// The directory in use as one that can be searched: the imported one, or the dBase table
// compiled in memory the first time it is asked for; null when there is none.
const CompiledBankDirectory* BankDirectoryForSearch();
// «Справочник БИК от 17.04.2026: 1428 записей» of the directory in use (Windows-1251);
// why the imported directory could not be loaded, when it could not.
std::string BankDirectoryInUseSummary();
std::string BankDirectoryLoadError();

// The correspondent account (a treasury office: its first ЕКС; empty for a participant
// without one) / the bank text of the BIK; false (out unchanged) when not found.
bool BankAccountByBik(std::string_view bik, std::string& account);
bool BankNameByBik(std::string_view bik, std::string& text);

// The record of the BIK in the directory in use; nullopt when the directory lacks it.
std::optional<BankRecord> FindBankRecord(std::string_view bik);
// True when the directory in use is complete (a full file of the Bank of Russia): a BIK
// that it lacks does not exist. The shipped sample and a dBase table are not complete.
bool IsBankDirectoryComplete();

// Reads the dBase file into the index given and sorts it; the number of banks taken,
// or -1 when the file cannot be opened (the index is then left as it was).
long ImportBankDirectory(const std::filesystem::path& file, CBankIndex& index);
// The same over a table already open; the table is read from its first record on.
long ImportBankTable(CDbfFile& table, CBankIndex& index);
// The banks of a table already open, as records, each BIK once: the first record of it
// (the table is closed afterwards).
std::vector<BankRecord> ReadDbfBankRecords(CDbfFile& table);

// The bank text of one record: "%s %s %s %s" of participant type, name, place type and
// place, or without the participant type when the P marker starts with "+"; at most 255.
std::string ComposeBankText(std::string_view participantCode, std::string_view name,
                            std::string_view placeTypeNumber, std::string_view place,
                            std::string_view marker);
