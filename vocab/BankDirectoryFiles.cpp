#include "BankDirectoryFiles.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "BankDirectory.h"
#include "CDbfFile.h"
#include "CodePage.h"
#include "Ed807Reader.h"
#include "FileAccess.h"
#include "JoinedText.h"

namespace {

constexpr std::string_view kIndexName = "directory.idx";
constexpr std::string_view kXmlName = "directory.xml";
constexpr std::string_view kDbfName = "directory.dbf";

std::string SizeLimitText() {
  return JoinedText("файл больше "_w, std::to_string(kMaxBankDirectoryBytes / (1024 * 1024)),
                    " МБ: справочник БИК Банка России меньше 2 МБ"_w);
}

bool IsZip(std::string_view bytes) {
  return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) || bytes.substr(0, 4) == std::string_view("PK\x05\x06", 4);
}

bool EndsWithNoCase(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() && Cp1251EqualsNoCase(name.substr(name.size() - ending.size()), ending);
}

// The one directory file of a zip archive: its XML (or, in the older archives, bnkseek.dbf).
std::optional<std::string> UnpackedDirectory(std::string_view bytes, std::string& error) {
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
  zip_t* archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr;
  zip_error_fini(&zipError);
  if (archive == nullptr) {
    if (source != nullptr) zip_source_free(source);
    error = "архив zip поврежден или обрывается"_w;
    return std::nullopt;
  }
  const std::unique_ptr<zip_t, void (*)(zip_t*)> owner(archive, [](zip_t* open) { zip_discard(open); });
  std::vector<zip_uint64_t> xml, dbf;
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    if (name == nullptr) continue;
    if (EndsWithNoCase(name, ".xml")) xml.push_back(static_cast<zip_uint64_t>(i));
    else if (EndsWithNoCase(name, "bnkseek.dbf")) dbf.push_back(static_cast<zip_uint64_t>(i));
  }
  if (xml.size() > 1) {
    error = "в архиве несколько XML-файлов: нужен архив с одним справочником"_w;
    return std::nullopt;
  }
  if (xml.empty() && dbf.empty()) {
    error = "в архиве нет справочника БИК (XML-файла ED807)"_w;
    return std::nullopt;
  }
  const zip_uint64_t entry = xml.empty() ? dbf.front() : xml.front();
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, entry, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
    error = "архив zip поврежден"_w;
    return std::nullopt;
  }
  if (stat.size > kMaxBankDirectoryBytes) {
    error = JoinedText("справочник в архиве: "_w, SizeLimitText());
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen_index(archive, entry, 0);
  if (file == nullptr) {
    error = "справочник в архиве не читается (сжат неизвестным способом или зашифрован)"_w;
    return std::nullopt;
  }
  std::string unpacked(static_cast<std::size_t>(stat.size), '\0');
  const zip_int64_t read = unpacked.empty() ? 0 : zip_fread(file, unpacked.data(), unpacked.size());
  // One byte more must give nothing: the entry is exactly as long as it says, and the
  // end of it is where libzip checks its CRC.
  char extra = 0;
  const zip_int64_t after = read >= 0 ? zip_fread(file, &extra, 1) : -1;
  zip_fclose(file);
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size || after != 0) {
    error = "справочник в архиве поврежден или обрывается"_w;
    return std::nullopt;
  }
  return unpacked;
}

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
  CDbfFile table;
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
  parsed.info.sourceName = kDbfName;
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
  for (const std::string_view name : {kXmlName, kDbfName}) {
    std::error_code error;
    const std::filesystem::path candidate = folder / name;
    if (!std::filesystem::is_regular_file(candidate, error)) continue;
    if (!newest || ModifiedTime(candidate) > ModifiedTime(*newest)) newest = candidate;
  }
  return newest;
}

// "Справочник банков не загружен из файла «...»: <reason>"
std::string RefusalMessage(const std::filesystem::path& file, std::string_view reason) {
  return JoinedText("Справочник банков не загружен из файла «"_w,
                    Utf8ToCp1251(file.string()).value_or(Utf8ToCp1251(file.filename().string()).value_or("")),
                    "»: "_w, reason);
}

// The bytes of a directory file, or nullopt with the whole message why not.
std::optional<std::string> ReadLimited(const std::filesystem::path& file, std::string& message) {
  std::error_code code;
  if (!std::filesystem::is_regular_file(file, code)) {
    message = RefusalMessage(file, std::filesystem::exists(file, code) ? "это не файл"_w : "файл не найден"_w);
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(file, code);
  if (!code && size > kMaxBankDirectoryBytes) {
    message = RefusalMessage(file, SizeLimitText());
    return std::nullopt;
  }
  std::optional<std::string> bytes = ReadWholeFile(file, code);
  if (!bytes) message = FileErrorMessage("прочитать"_w, file, code);
  return bytes;
}

}  // namespace

std::optional<ParsedBankDirectory> ParseBankDirectoryBytes(std::string_view bytes, std::string& error) {
  if (bytes.size() > kMaxBankDirectoryBytes) {
    error = SizeLimitText();
    return std::nullopt;
  }
  std::string content;
  if (IsZip(bytes)) {
    auto unpacked = UnpackedDirectory(bytes, error);
    if (!unpacked) return std::nullopt;
    content = std::move(*unpacked);
  } else {
    content.assign(bytes);
  }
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
  parsed.info.sourceName = kXmlName;
  parsed.original = std::move(content);
  return parsed;
}

std::string BankDirectorySummary(std::string_view date, std::size_t count) {
  const std::size_t lastTwo = count % 100, last = count % 10;
  const std::string_view word = (lastTwo >= 11 && lastTwo <= 14) ? "записей"_w
                                : last == 1                      ? "запись"_w
                                : (last >= 2 && last <= 4)       ? "записи"_w
                                                                 : "записей"_w;
  return JoinedText("Справочник БИК"_w, date.empty() ? std::string() : JoinedText(" от "_w, date), ": "_w,
                    std::to_string(count), " "_w, word);
}

BankImportResult ImportBankDirectoryFile(const std::filesystem::path& file, const std::filesystem::path& dataFolder) {
  BankImportResult result;
  std::string error;
  const auto refuse = [&](std::string_view reason) {
    result.message = RefusalMessage(file, reason);
    return std::move(result);
  };
  const std::optional<std::string> bytes = ReadLimited(file, result.message);
  if (!bytes) return result;
  std::optional<ParsedBankDirectory> parsed = ParseBankDirectoryBytes(*bytes, error);
  if (!parsed) return refuse(error);

  parsed->info.sourceSize = parsed->original.size();
  parsed->info.sourceHash = BankDirectoryChecksum(parsed->original);
  std::string index = CompileBankDirectory(parsed->records, parsed->info);
  result.directory = CompiledBankDirectory::FromBytes(index, error);
  if (!result.directory) return refuse(error);

  std::error_code code;
  std::filesystem::create_directories(dataFolder, code);
  // The original first, then its index: an index older than its original is rebuilt.
  const std::filesystem::path original = dataFolder / parsed->info.sourceName;
  if ((code = ReplaceFileContents(original, parsed->original))) {
    result.directory.reset();
    result.message = FileErrorMessage("записать"_w, original, code);
    return result;
  }
  result.imported = true;
  result.message = BankDirectorySummary(parsed->info.date, parsed->records.size());
  if ((code = ReplaceFileContents(dataFolder / kIndexName, index)))
    result.message += JoinedText(" ("_w, FileErrorMessage("записать"_w, dataFolder / kIndexName, code),
                                 ": при запуске он будет построен заново)"_w);
  for (const std::string_view other : {kXmlName, kDbfName})
    if (other != parsed->info.sourceName) std::filesystem::remove(dataFolder / other, code);
  return result;
}

std::optional<CompiledBankDirectory> LoadImportedBankDirectory(const std::filesystem::path& dataFolder,
                                                               std::string& error) {
  error.clear();
  const std::filesystem::path indexFile = dataFolder / kIndexName;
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
  std::optional<std::string> bytes = ReadLimited(*original, error);
  if (!bytes) return std::nullopt;
  std::optional<ParsedBankDirectory> parsed = ParseBankDirectoryBytes(*bytes, error);
  if (!parsed) {
    error = RefusalMessage(*original, error);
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
