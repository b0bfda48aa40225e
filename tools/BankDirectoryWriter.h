#pragma once
// Builds bnkseek.dbf files in the central bank's layout: the sample directory shipped
// with the program (from resources/banks/banks.tsv) and large synthetic ones.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One bank, texts in UTF-8.
struct BankRow {
  std::string bik;
  std::string account;      // correspondent account, may be empty
  std::string name;         // NAMEP
  std::string participant;  // PZN code
  std::string placeType;    // TNP number
  std::string place;        // NNP
  std::string marker;       // P: "+" leaves the participant type out of the bank text
};

// Reads the tab-separated table (a header line, then BIK, account, name, participant type,
// place type, place and, optionally, the P marker). nullopt with a message in error when a line is malformed.
std::optional<std::vector<BankRow>> ReadBanksTsv(const std::filesystem::path& path, std::string& error);

// `count` banks with BIKs 04RRNNNNN, keyed correspondent accounts, names of 20 to 45
// characters; the same seed gives the same banks.
std::vector<BankRow> SyntheticBanks(std::size_t count, std::uint32_t seed);

// The dBase file's bytes, texts in code page 866; nullopt when a text has no 866 letter.
std::optional<std::string> BuildBankDirectory(const std::vector<BankRow>& banks);

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes);
