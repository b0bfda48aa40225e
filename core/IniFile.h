#pragma once
// Our INI layer: sections and keys found regardless of letter case (Windows-1251
// letters too), every write reaching the file at once through an atomic replace,
// values whose line breaks are stored escaped so they cannot create keys or sections.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The value of key in section, nullopt when the file, section or key is absent.
// A key present with an empty value gives the empty text.
std::optional<std::string> ReadIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key);
// Stores the value, creating the file and the section when absent; false when the file
// cannot be written (the old file then stays as it was) or when a name cannot be stored
// so that it reads back as itself: an empty key, a key with "=", a section with "]",
// line breaks or NUL in either, blanks around either, a key starting with "[", ";" or "#".
// Every value can be stored; it reads back exactly as given.
bool WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view value);

// A whole INI text read at once, for a file the program writes whole: every key line in
// the order of the file with the section above it (empty before any header), values
// unescaped as ReadIniValue gives them.
struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};
std::vector<IniEntry> ParseIniText(std::string_view bytes);
// One "key=value" line with its CR LF, the value escaped as WriteIniValue stores it; empty
// when the key cannot be stored (see WriteIniValue).
std::string IniKeyLine(std::string_view key, std::string_view value);
