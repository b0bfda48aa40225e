#pragma once
// The Bank of Russia's directory of BIKs as published since 2019: an ED807 message
// (XML, namespace urn:cbr-ru:ed:v2.0, Windows-1251), read completely and checked
// before anything of it is used.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocab/BankRecord.h"

// The largest directory file taken (the real full file is under 1.5 MB).
inline constexpr std::size_t kMaxBankDirectoryBytes = 64u * 1024u * 1024u;

struct Ed807Directory {
  std::string businessDay;   // DD.MM.YYYY: the day the directory is for
  std::string infoTypeCode;  // FIRR: the full directory, SIRR: changes only
  std::string edNo;
  std::vector<BankRecord> records;  // in the file's order, BIKs unique
  bool IsComplete() const { return infoTypeCode == "FIRR"; }
};

struct Ed807ReadResult {
  std::optional<Ed807Directory> directory;
  std::string error;  // why the file was refused (Windows-1251), empty when read
};

// Reads an ED807 message. The file is refused as a whole when it is not well-formed XML,
// has a document type declaration, lacks the namespace or the ED807 root, holds no
// entries, repeats a BIK, has a BIK other than nine digits, or carries a text that does
// not decode into Windows-1251 (a file once misread and saved with U+FFFD for letters).
Ed807ReadResult ReadEd807(std::string_view bytes);

// True when the bytes look like XML (after an optional UTF-8 byte-order mark and spaces).
bool LooksLikeXml(std::string_view bytes);
