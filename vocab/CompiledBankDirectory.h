#pragma once
// The directory of banks in use, compiled into one compact binary file at import so that
// the program starts without reading the XML again: a header (version, counts, checksum,
// the source file it was made from), fixed-size tables of participants (sorted by BIK),
// accounts and restrictions, and one pool of Windows-1251 texts. Every size and offset is
// checked when the file is loaded; a record is decoded only when asked for.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocab/BankRecord.h"

struct BankDirectoryInfo {
  std::string kind;        // "ED807" or "DBF"
  std::string date;        // DD.MM.YYYY the directory is for; empty when the file does not say
  bool complete = false;   // a full file of the Bank of Russia
  std::string sourceName;  // the original beside the index ("directory.xml")
  std::uint64_t sourceSize = 0;
  std::uint64_t sourceHash = 0;
};

// The checksum the index keeps of its own body and of its source file.
std::uint64_t BankDirectoryChecksum(std::string_view bytes, std::uint64_t seed = 0xCBF29CE484222325u);

// The bytes of an index file of the records (BIKs unique; any order).
std::string CompileBankDirectory(const std::vector<BankRecord>& records, const BankDirectoryInfo& info);

// Writes the checksum of the bytes as they stand into their header (bytes shorter than a
// header are left alone): lets the fuzzer and the tests reach the checks behind it.
void SealCompiledBankDirectory(std::string& bytes);

class CompiledBankDirectory {
 public:
  static constexpr std::uint32_t kVersion = 1;

  // The index held in the bytes; nullopt with the reason (Windows-1251) when they are not
  // an index of this version or are damaged.
  static std::optional<CompiledBankDirectory> FromBytes(std::string bytes, std::string& error);

  const BankDirectoryInfo& Info() const { return info_; }
  std::size_t Count() const { return recordCount_; }
  // The position of the BIK in BIK order; nullopt when the directory lacks it.
  std::optional<std::size_t> Find(std::string_view bik) const;
  BankRecord Record(std::size_t position) const;
  std::string_view Bik(std::size_t position) const { return RecordText(position, kBikField); }
  std::string_view Text(std::size_t position) const { return RecordText(position, kTextField); }

 private:
  enum RecordField : std::size_t {
    kBikField, kNameField, kPlaceTypeField, kPlaceField, kParticipantField, kDateOutField, kTextField,
  };
  CompiledBankDirectory() = default;
  bool Check(std::string& error);
  std::uint32_t Word(std::size_t offset) const;
  std::string_view TextRef(std::size_t offset) const;
  std::string_view RecordText(std::size_t position, RecordField field) const;
  std::vector<BankRestriction> Restrictions(std::size_t first, std::size_t count) const;

  std::string bytes_;
  BankDirectoryInfo info_;
  std::size_t recordCount_ = 0, accountCount_ = 0, restrictionCount_ = 0;
  std::size_t records_ = 0, accounts_ = 0, restrictions_ = 0, pool_ = 0, poolSize_ = 0;
};
