#include "store/HistoryStore.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "core/Clock.h"
#include "core/CodePage.h"
#include "store/DocumentFile.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDocumentExtension = ".kyd";
constexpr std::string_view kNumberField = "NDOC";
// The name the document template gives a document that has none.
constexpr std::string_view kUntitledDocument = "KYD";
constexpr std::string_view kWriteAction = "записать"_w;

bool IsLatinLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Every Windows-1251 byte whose character lies in the Unicode Cyrillic block is a letter.
bool IsCyrillicLetter(unsigned char c) {
  const char32_t cp = codepage_detail::Cp1251ByteToCodePoint(c);
  return cp >= 0x0400 && cp <= 0x04FF;
}

bool KeptInNumber(unsigned char c) { return IsLatinLetterOrDigit(c) || IsCyrillicLetter(c) || c == '-' || c == '_'; }

// A title must stay one file name: no folder separator, no control character.
std::string TitleForFileName(std::string_view title) {
  std::string kept;
  for (const char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (c != '/' && byte >= 0x20 && byte != 0x7F && byte != 0x98) kept += c;
  }
  return kept;
}

// Why `path` is not a usable folder, or an empty code when it is one (made if allowed).
std::error_code FolderProblem(const fs::path& path, bool create) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0)
    return S_ISDIR(info.st_mode) ? std::error_code{} : std::make_error_code(std::errc::not_a_directory);
  const int statError = errno;
  if (statError != ENOENT) return {statError, std::generic_category()};
  if (!create) return std::make_error_code(std::errc::no_such_file_or_directory);
  if (::mkdir(path.c_str(), 0777) == 0) return {};
  const int mkdirError = errno;
  // Made by someone else in the meantime: as good as made here, if it is a folder.
  if (mkdirError == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
  return {mkdirError, std::generic_category()};
}

}  // namespace

bool EnsureFolder(const fs::path& path, bool create) { return !FolderProblem(path, create); }

std::string HistoryNumberPart(std::string_view documentNumber) {
  std::string kept;
  for (const char c : documentNumber) {
    if (kept.size() == kMaxHistoryNumberLength) break;
    if (KeptInNumber(static_cast<unsigned char>(c))) kept += c;
  }
  return kept;
}

std::string HistoryDayName(std::time_t moment) {
  const std::tm local = LocalTime(moment);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y%m%d", &local);
  return std::string(text.data(), length);
}

fs::path HistoryFileName(std::string_view formTitle, std::string_view formId, const FieldMap& fields) {
  std::string name = TitleForFileName(formTitle);
  if (name.empty()) name = TitleForFileName(FormTitleById(formId));
  if (name.empty()) name = kUntitledDocument;
  if (const std::string number = HistoryNumberPart(FieldValue(fields, kNumberField)); !number.empty()) {
    name += ' ';
    name += number;
  }
  name += kDocumentExtension;
  return fs::path(Cp1251ToUtf8(name));
}

fs::path HistoryCopyPath(const fs::path& historyFolder, std::string_view formTitle, std::string_view formId,
                         const FieldMap& fields, std::time_t moment) {
  return historyFolder / HistoryDayName(moment) / HistoryFileName(formTitle, formId, fields);
}

HistoryCopyResult AddDocumentToHistory(const fs::path& historyFolder, std::string_view formTitle,
                                       std::string_view formId, const FieldMap& fields, std::time_t moment) {
  HistoryCopyResult result;
  result.file = HistoryCopyPath(historyFolder, formTitle, formId, fields, moment);
  const fs::path dayFolder = result.file.parent_path();
  for (const fs::path& folder : {dayFolder.parent_path(), dayFolder}) {
    if (const std::error_code problem = FolderProblem(folder, true)) {
      result.error = FileErrorMessage(kWriteAction, result.file, problem);
      return result;
    }
  }
  result.saved = SaveDocumentFile(result.file, formId, fields, &result.error);
  return result;
}
