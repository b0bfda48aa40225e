#include "fuzz/store/DocumentReaderFuzzBody.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "core/CodePage.h"
#include "store/DocumentFile.h"

namespace {

// What a saved line holds for a text, worked out apart from the writer: a CR LF pair,
// a lone CR, a lone LF and a TAB each become one space.
std::string AsSavedOnOneLine(std::string_view text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    line += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  }
  return line;
}

std::string Saved(const DocumentContent& document) {
  std::ostringstream out;
  WriteDocumentFile(out, document.formId, document.fields);
  return out.str();
}

std::string CheckFirstRead(const DocumentContent& read) {
  if (read.formId.find('\n') != std::string::npos) return "identifier holds a line end";
  for (const auto& [code, value] : read.fields) {
    if (code.find_first_of("\t\n") != std::string::npos) return "code holds a TAB or a line end";
    if (value.find('\n') != std::string::npos) return "value holds a line end";
  }
  return {};
}

// The same bytes as a document file: read as the text reader reads them (or converted
// from UTF-8, with a warning), saved through the safe writer and read back.
std::string CheckThroughFiles(const std::string& bytes, const DocumentContent& first) {
  static const std::filesystem::path folder = [] {
    char pattern[] = "/tmp/vyr-document-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  const std::filesystem::path file = folder / "doc.kyd";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string error;
  const std::optional<DocumentContent> loaded = LoadDocumentFile(file, &error);
  if (!loaded) return bytes.size() > (1u << 20) ? std::string() : "a small document file was refused";
  if (loaded->warning.empty()) {
    if (loaded->formId != first.formId || loaded->fields != first.fields) return "the file reader disagrees";
  } else {
    const std::optional<std::string> converted = Utf8ToCp1251(bytes);
    if (!converted) return "a warning about UTF-8 for bytes that are not";
    const DocumentContent expected = ReadDocumentText(*converted);
    if (loaded->formId != expected.formId || loaded->fields != expected.fields) return "UTF-8 read other than converted";
  }
  if (!SaveDocumentFile(file, loaded->formId, loaded->fields, &error)) return "a document could not be saved";
  const std::optional<DocumentContent> again = LoadDocumentFile(file, &error);
  if (!again) return "a saved document could not be read back";
  // (A saved text that happens to be valid UTF-8 with Russian letters is taken for UTF-8 again.)
  if (again->warning.empty() && Saved(*again) != Saved(ReadDocumentText(Saved(*loaded))))
    return "a saved file read back otherwise";
  return {};
}

}  // namespace

std::string DocumentReaderFuzzCheck(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const DocumentContent first = ReadDocumentText(bytes);
  std::istringstream stream(bytes);
  if (ReadDocumentFile(stream) != first) return "stream and text readers disagree";
  if (std::string broken = CheckFirstRead(first); !broken.empty()) return broken;

  // Saving what was read and opening it again gives the same document, except that
  // line breaks and TABs inside a text have become spaces.
  const std::string saved = Saved(first);
  const DocumentContent second = ReadDocumentText(saved);
  DocumentContent expected{AsSavedOnOneLine(first.formId), {}};
  for (const auto& [code, value] : first.fields) expected.fields.emplace(code, AsSavedOnOneLine(value));
  if (second.formId != expected.formId) return "identifier changed on saving and reading again";
  if (second.fields.size() != expected.fields.size()) return "number of fields changed on saving and reading again";
  if (second.fields != expected.fields) return "a field changed on saving and reading again";
  // A document opened from a saved file saves to the very same bytes.
  if (Saved(second) != saved) return "saving the reread document gave other bytes";
  return CheckThroughFiles(bytes, first);
}

void DocumentReaderFuzzBody(const std::uint8_t* data, std::size_t size) {
  const std::string broken = DocumentReaderFuzzCheck(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "document file: %s\n", broken.c_str());
    std::abort();
  }
}
