#include "vocab/BankDirectoryFiles.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "vocab/BankDirectory.h"
#include "vocab/DbfFile.h"
#include "core/CodePage.h"
#include "core/CountsAndSums.h"
#include "vocab/Ed807Reader.h"
#include "core/FileAccess.h"
#include "vocab/JoinedText.h"

std::string BankDirectorySizeLimitText() {
  return JoinedText("файл больше "_w, std::to_string(kMaxBankDirectoryBytes / (1024 * 1024)),
                    " МБ: справочник БИК Банка России меньше 2 МБ"_w);
}

namespace {

// The date of a dBase header (YY MM DD after the version byte), DD.MM.YYYY; empty when unset.
std::string DbfHeaderDate(std::string_view bytes) {
  if (bytes.size() < 4) return {};
  const int year = 1900 + static_cast<unsigned char>(bytes[1]);
  const int month = static_cast<unsigned char>(bytes[2]), day = static_cast<unsigned char>(bytes[3]);
  if (month < 1 || month > 12 || day < 1 || day > 31) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
  return text;
}

// The first byte of a dBase table: its version (dBase III to VII, FoxPro, with or without memo).
bool HasDbfVersion(std::string_view bytes) {
  constexpr unsigned char kVersions[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43, 0x63, 0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
  return !bytes.empty() && std::find(std::begin(kVersions), std::end(kVersions), static_cast<unsigned char>(bytes[0])) !=
                               std::end(kVersions);
}

std::optional<ParsedBankDirectory> ParseDbf(std::string bytes, std::string& error) {
  DbfFile table;
  if (!HasDbfVersion(bytes) || table.OpenBytes(bytes) != 0) {
    error = "файл не справочник БИК: ни XML-файл ED807, ни архив zip, ни таблица dBase"_w;
    return std::nullopt;
  }
  ParsedBankDirectory parsed;
  parsed.records = ReadDbfBankRecords(table);
  if (parsed.records.empty()) {
    error = "в таблице dBase нет ни одного банка (поля NEWNUM и NAMEP)"_w;
    return std::nullopt;
  }
  parsed.info.kind = "DBF";
  parsed.info.date = DbfHeaderDate(bytes);
  parsed.info.sourceName = kBankDirectoryDbfName;
  parsed.original = std::move(bytes);
  return parsed;
}

std::filesystem::file_time_type ModifiedTime(const std::filesystem::path& file) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(file, error);
  return error ? std::filesystem::file_time_type::min() : time;
}

// The original of the folder to rebuild from: the one written last.
std::optional<std::filesystem::path> NewestOriginal(const std::filesystem::path& folder) {
  std::optional<std::filesystem::path> newest;
  for (const std::string_view name : {kBankDirectoryXmlName, kBankDirectoryDbfName}) {
    std::error_code error;
    const std::filesystem::path candidate = folder / name;
    if (!std::filesystem::is_regular_file(candidate, error)) continue;
    if (!newest || ModifiedTime(candidate) > ModifiedTime(*newest)) newest = candidate;
  }
  return newest;
}

}  // namespace

std::string BankDirectoryRefusal(const std::filesystem::path& file, std::string_view reason) {
  return JoinedText("Справочник банков не загружен из файла «"_w,
                    Utf8ToCp1251(file.string()).value_or(Utf8ToCp1251(file.filename().string()).value_or("")),
                    "»: "_w, reason);
}

std::optional<std::string> ReadBankDirectoryFile(const std::filesystem::path& file, std::string& message) {
  std::error_code code;
  if (!std::filesystem::is_regular_file(file, code)) {
    message = BankDirectoryRefusal(file, std::filesystem::exists(file, code) ? "это не файл"_w : "файл не найден"_w);
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(file, code);
  if (!code && size > kMaxBankDirectoryBytes) {
    message = BankDirectoryRefusal(file, BankDirectorySizeLimitText());
    return std::nullopt;
  }
  std::optional<std::string> bytes = ReadWholeFile(file, code);
  if (!bytes) message = FileErrorMessage("прочитать"_w, file, code);
  return bytes;
}

std::optional<ParsedBankDirectory> ParseUnpackedBankDirectory(std::string content, std::string& error) {
  if (!LooksLikeXml(content)) return ParseDbf(std::move(content), error);

  Ed807ReadResult read = ReadEd807(content);
  if (!read.directory) {
    error = std::move(read.error);
    return std::nullopt;
  }
  ParsedBankDirectory parsed;
  parsed.records = std::move(read.directory->records);
  parsed.info.kind = "ED807";
  parsed.info.date = read.directory->businessDay;
  parsed.info.complete = read.directory->IsComplete();
  parsed.info.sourceName = kBankDirectoryXmlName;
  parsed.original = std::move(content);
  return parsed;
}

std::string BankDirectorySummary(std::string_view date, std::size_t count) {
  return JoinedText("Справочник БИК"_w, date.empty() ? std::string() : JoinedText(" от "_w, date), ": "_w,
                    CountedNoun(count, kRecordNoun));
}

std::optional<CompiledBankDirectory> LoadImportedBankDirectory(const std::filesystem::path& dataFolder,
                                                               std::string& error) {
  error.clear();
  const std::filesystem::path indexFile = dataFolder / kBankDirectoryIndexName;
  std::error_code code;
  if (std::optional<std::string> bytes = ReadWholeFile(indexFile, code)) {
    std::string reason;
    if (auto directory = CompiledBankDirectory::FromBytes(std::move(*bytes), reason)) {
      const std::filesystem::path original = dataFolder / directory->Info().sourceName;
      std::error_code sizeError;
      const auto size = std::filesystem::file_size(original, sizeError);
      // Without its original the index is still the directory imported last.
      if (sizeError || (size == directory->Info().sourceSize && ModifiedTime(original) <= ModifiedTime(indexFile)))
        return directory;
    }
  }
  const std::optional<std::filesystem::path> original = NewestOriginal(dataFolder);
  if (!original) return std::nullopt;
  std::optional<std::string> bytes = ReadBankDirectoryFile(*original, error);
  if (!bytes) return std::nullopt;
  // The original kept is the XML or the table itself, never an archive.
  std::optional<ParsedBankDirectory> parsed = ParseUnpackedBankDirectory(std::move(*bytes), error);
  if (!parsed) {
    error = BankDirectoryRefusal(*original, error);
    return std::nullopt;
  }
  parsed->info.sourceName = original->filename().string();
  parsed->info.sourceSize = parsed->original.size();
  parsed->info.sourceHash = BankDirectoryChecksum(parsed->original);
  std::string index = CompileBankDirectory(parsed->records, parsed->info);
  // A folder that cannot be written still gives its directory, rebuilt at every start.
  ReplaceFileContents(indexFile, index);
  return CompiledBankDirectory::FromBytes(std::move(index), error);
}
