#pragma once
// The central bank's directory of banks (voc/bnkseek.dbf, code page 866) loaded into the
// program's one bank index, and the two questions the payment forms ask of it.

#include <filesystem>
#include <string>
#include <string_view>

// Loads <folder>/bnkseek.dbf the first time it is called; later calls do nothing until
// FreeBankDirectory. A missing or unreadable file leaves the index empty, silently.
void LoadBankDirectory(const std::filesystem::path& folder);
void FreeBankDirectory();

// The first correspondent account / bank text of the BIK; false (out unchanged) when not found.
bool BankAccountByBik(std::string_view bik, std::string& account);
bool BankNameByBik(std::string_view bik, std::string& text);
