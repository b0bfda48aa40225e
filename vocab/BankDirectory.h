#pragma once
// The central bank's directory of banks (voc/bnkseek.dbf, code page 866) loaded into the
// program's one bank index, and the two questions the payment forms ask of it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "BankRecord.h"

class CBankIndex;
class CDbfFile;

// Loads <folder>/bnkseek.dbf the first time it is called; later calls do nothing until
// FreeBankDirectory. A missing or unreadable file leaves the index empty, silently.
void LoadBankDirectory(const std::filesystem::path& folder);
void FreeBankDirectory();

// The first correspondent account / bank text of the BIK; false (out unchanged) when not found.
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

// The bank text of one record: "%s %s %s %s" of participant type, name, place type and
// place, or without the participant type when the P marker starts with "+"; at most 255.
std::string ComposeBankText(std::string_view participantCode, std::string_view name,
                            std::string_view placeTypeNumber, std::string_view place,
                            std::string_view marker);
