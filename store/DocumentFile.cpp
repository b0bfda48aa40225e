#include "store/DocumentFile.h"

#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "core/CodePage.h"
#include "core/FileAccess.h"

namespace {

constexpr std::string_view kHeaderKey = "ID";
constexpr char kSeparator = '\t';
constexpr char kLineEnd = '\n';

// The identifier and every value must stay on their line: line breaks and TABs become
// spaces, so the lines of a multi-line field do not run together and a saved document
// reads back as it was written.
std::string TextForLine(std::string_view value) {
  std::string line;
  line.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
      line += ' ';
      ++i;
    } else if (c == '\r' || c == '\n' || c == '\t') {
      line += ' ';
    } else {
      line += c;
    }
  }
  return line;
}

// The next line of `bytes` from `pos`, without its LF or CR LF; advances `pos`.
std::string_view NextLine(std::string_view bytes, std::size_t& pos) {
  const std::size_t end = bytes.find(kLineEnd, pos);
  std::string_view line = bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  pos = end == std::string_view::npos ? bytes.size() : end + 1;
  if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

SplitText SplitAtFirst(std::string_view text, char separator) {
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

void WriteDocumentFile(std::ostream& out, std::string_view formId, const FieldMap& fields) {
  out << kHeaderKey << kSeparator << TextForLine(formId) << kLineEnd;
  for (const auto& [code, value] : fields) out << code << kSeparator << TextForLine(value) << kLineEnd;
}

DocumentContent ReadDocumentText(std::string_view bytes) {
  DocumentContent content;
  std::size_t pos = 0;
  content.formId = std::string(SplitAtFirst(NextLine(bytes, pos), kSeparator).right);
  while (pos < bytes.size()) {
    const auto [code, value] = SplitAtFirst(NextLine(bytes, pos), kSeparator);
    content.fields.insert_or_assign(std::string(code), std::string(value));
  }
  return content;
}

DocumentContent ReadDocumentFile(std::istream& in) {
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ReadDocumentText(bytes);
}

bool SaveDocumentFile(const std::filesystem::path& file, std::string_view formId, const FieldMap& fields,
                      std::string* error) {
  std::ostringstream out;
  WriteDocumentFile(out, formId, fields);
  if (const std::error_code failure = ReplaceFileContents(file, out.str())) {
    if (error) *error = FileErrorMessage("записать"_w, file, failure);
    return false;
  }
  if (error) error->clear();
  return true;
}

std::optional<std::filesystem::path> SaveNewDocumentFile(const std::filesystem::path& wanted, std::string_view formId,
                                                         const FieldMap& fields, std::string* error,
                                                         const NewFileOptions& options, int* number) {
  std::ostringstream out;
  WriteDocumentFile(out, formId, fields);
  std::error_code failure;
  auto written = WriteNewFile(wanted, out.str(), failure, options, number);
  if (error) *error = written ? std::string() : FileErrorMessage("записать"_w, wanted, failure);
  return written;
}

namespace {

bool IsUtf8WithCyrillic(std::string_view bytes) {
  bool cyrillic = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    // А-я (U+0410..U+044F), Ё and ё: every Russian text has them.
    const unsigned code = (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(bytes[i + 1]) & 0x3Fu);
    if (length == 2 && ((code >= 0x410 && code <= 0x44F) || code == 0x401 || code == 0x451)) cyrillic = true;
    i += length;
  }
  return cyrillic;
}

}  // namespace

std::optional<DocumentContent> LoadDocumentFile(const std::filesystem::path& file, std::string* error) {
  // A document is a few kilobytes. A pipe or a device would never end, and a large file
  // is not a document (a picture dropped on the window, for one).
  constexpr std::uintmax_t kLargestDocument = 1 << 20;
  std::error_code failure;
  const std::optional<std::string> bytes = ReadWholeFile(file, failure, kLargestDocument);
  if (!bytes) {
    if (error) {
      if (failure == FileAccessError::NotARegularFile)
        *error = FileErrorMessage("прочитать"_w, file, "это не файл документа"_w);
      else if (failure == FileAccessError::TooLarge)
        *error = FileErrorMessage("прочитать"_w, file, "файл слишком велик для документа"_w);
      else
        *error = FileErrorMessage("прочитать"_w, file, failure);
    }
    return std::nullopt;
  }
  if (error) error->clear();
  // A document saved by another program in UTF-8 would show its Cyrillic as mojibake;
  // such a file is recognised (Windows-1251 Cyrillic is never valid UTF-8 in practice)
  // and read converted, with a word to the user.
  if (IsUtf8WithCyrillic(*bytes)) {
    if (const std::optional<std::string> converted = Utf8ToCp1251(*bytes)) {
      DocumentContent content = ReadDocumentText(*converted);
      content.warning = "Документ «"_w;
      content.warning += Utf8ToCp1251(file.filename().string()).value_or(std::string());
      content.warning += "» записан в кодировке UTF-8, а не Windows-1251; он прочитан с переводом кодировки."_w;
      return content;
    }
  }
  return ReadDocumentText(*bytes);
}

namespace {

constexpr std::size_t kFileNamePartLength = 48;

std::string FileNamePart(std::string_view value, std::string_view whenEmpty) {
  std::string kept;
  for (const char c : value) {
    if (kept.size() == kFileNamePartLength) break;
    const auto byte = static_cast<unsigned char>(c);
    const bool ascii = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                       c == '_' || c == '.';
    const bool cyrillic = byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;
    if (ascii || cyrillic) kept += c;
  }
  while (!kept.empty() && kept.front() == '.') kept.erase(kept.begin());
  return kept.empty() ? Cp1251ToUtf8(whenEmpty) : Cp1251ToUtf8(kept);
}

}  // namespace

std::string DocumentFileName(std::string_view formId, const FieldMap& fields) {
  return FileNamePart(formId, "") + "-" + FileNamePart(FieldValue(fields, "NDOC"), "бн"_w) + "-" +
         FileNamePart(FieldValue(fields, "DOC_DATE"), "бд"_w) + ".kyd";
}
