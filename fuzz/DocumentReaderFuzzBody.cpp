#include "DocumentReaderFuzzBody.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "DocumentFile.h"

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
  return {};
}

void DocumentReaderFuzzBody(const std::uint8_t* data, std::size_t size) {
  const std::string broken = DocumentReaderFuzzCheck(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "document file: %s\n", broken.c_str());
    std::abort();
  }
}
