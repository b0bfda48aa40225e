#pragma once
// Directories of banks the user imports: the file is checked completely, then its
// original and a compiled index of it are written into the data folder for directories,
// and the index is what the program loads afterwards.
//
// The data folder holds directory.xml (an ED807 message; the XML taken out of a zip) or
// directory.dbf (a dBase table), and directory.idx, the compiled index of that original.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocab/BankRecord.h"
#include "vocab/CompiledBankDirectory.h"

// The records and the facts of a directory file's bytes: an ED807 message, a zip archive
// holding one, or a dBase table. nullopt with the reason (Windows-1251) when refused.
struct ParsedBankDirectory {
  std::vector<BankRecord> records;
  BankDirectoryInfo info;  // sourceName, sourceSize and sourceHash set for the original
  std::string original;    // the bytes to keep: the XML out of a zip, otherwise the file
};
std::optional<ParsedBankDirectory> ParseBankDirectoryBytes(std::string_view bytes, std::string& error);
// The same for an ED807 message or a dBase table, never an archive: what the data folder keeps.
std::optional<ParsedBankDirectory> ParseUnpackedBankDirectory(std::string content, std::string& error);

struct BankImportResult {
  bool imported = false;
  std::string message;  // what was loaded ("Справочник БИК от ...: N записей"), or why not (Windows-1251)
  std::optional<CompiledBankDirectory> directory;
};

// Reads the file, checks it and writes the original and its index into `dataFolder`
// (created when missing). A refused file, or one that cannot be written, changes nothing
// there that the program would load: the previous directory stays in use.
BankImportResult ImportBankDirectoryFile(const std::filesystem::path& file, const std::filesystem::path& dataFolder);

// The directory imported last: its index when sound and made from the original beside it,
// otherwise rebuilt from that original (and written again). nullopt when the folder holds
// no directory or nothing in it can be read; `error` then says why (empty for none).
std::optional<CompiledBankDirectory> LoadImportedBankDirectory(const std::filesystem::path& dataFolder,
                                                               std::string& error);

// The files of the data folder for directories.
inline constexpr std::string_view kBankDirectoryIndexName = "directory.idx";
inline constexpr std::string_view kBankDirectoryXmlName = "directory.xml";
inline constexpr std::string_view kBankDirectoryDbfName = "directory.dbf";

// The parts the import and the loading share (Windows-1251): the bytes of a directory file
// within the size limit, or nullopt with the whole message why not; "Справочник банков не
// загружен из файла «...»: <reason>"; the reason of a file over the limit.
std::optional<std::string> ReadBankDirectoryFile(const std::filesystem::path& file, std::string& message);
std::string BankDirectoryRefusal(const std::filesystem::path& file, std::string_view reason);
std::string BankDirectorySizeLimitText();

// «Справочник БИК от 17.04.2026: 1428 записей» (Windows-1251).
std::string BankDirectorySummary(std::string_view date, std::size_t count);
