// The import of a directory file the user gives: an ED807 message, a zip archive holding
// one, or a dBase table. Apart from the loading of an imported directory, so that what only
// loads one (the check on the command line) needs no zip library.
#include "vocab/BankDirectoryFiles.h"

#include <zip.h>

#include <memory>
#include <system_error>

#include "core/CodePage.h"
#include "vocab/Ed807Reader.h"
#include "core/FileAccess.h"
#include "vocab/JoinedText.h"

namespace {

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
    error = JoinedText("справочник в архиве: "_w, BankDirectorySizeLimitText());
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

}  // namespace

std::optional<ParsedBankDirectory> ParseBankDirectoryBytes(std::string_view bytes, std::string& error) {
  if (bytes.size() > kMaxBankDirectoryBytes) {
    error = BankDirectorySizeLimitText();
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
  return ParseUnpackedBankDirectory(std::move(content), error);
}

BankImportResult ImportBankDirectoryFile(const std::filesystem::path& file, const std::filesystem::path& dataFolder) {
  BankImportResult result;
  std::string error;
  const auto refuse = [&](std::string_view reason) {
    result.message = BankDirectoryRefusal(file, reason);
    return std::move(result);
  };
  const std::optional<std::string> bytes = ReadBankDirectoryFile(file, result.message);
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
  if ((code = ReplaceFileContents(dataFolder / kBankDirectoryIndexName, index)))
    result.message += JoinedText(" ("_w, FileErrorMessage("записать"_w, dataFolder / kBankDirectoryIndexName, code),
                                 ": при запуске он будет построен заново)"_w);
  for (const std::string_view other : {kBankDirectoryXmlName, kBankDirectoryDbfName})
    if (other != parsed->info.sourceName) std::filesystem::remove(dataFolder / other, code);
  return result;
}

