#pragma once
// Helpers of the print tests: the official templates and samples, rendering a field map
// to a PDF file, and reading the PDF back with the poppler tools.

#include <QPdfWriter>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "store/DocumentFile.h"
#include "core/FieldMap.h"
#include "gui/print/KymPrintingLibrary.h"
#include "tests/common/TempFolder.h"

inline std::filesystem::path SourceRoot() { return std::filesystem::path(VYR_TEST_DATA_DIR).parent_path(); }
inline std::filesystem::path OfficialLayout(std::string_view formId) {
  return SourceRoot() / "resources" / "print" / (std::string(formId) + ".kym");
}
inline std::filesystem::path SampleDocument(std::string_view name) {
  return SourceRoot() / "resources" / "samples" / name;
}

inline DocumentContent LoadSample(std::string_view name) {
  return ReadDocumentText(ReadBytes(SampleDocument(name)));
}

struct RenderedDocument {
  std::vector<PlacedValue> placement;  // of the last copy
  std::vector<PlacedValue> captions;
  int pages = 0;
  std::string error;
};

// Prints `copies` copies of the field map through the library into `pdf`.
inline RenderedDocument RenderToPdf(const std::filesystem::path& templatePath, const FieldMap& fields,
                                    int copies, const std::filesystem::path& pdf,
                                    std::string_view title = "Doc") {
  RenderedDocument rendered;
  KymPrintingLibrary library;
  const auto form = library.OpenForm(templatePath.string());
  if (form == 0) {
    rendered.error = library.LastError();
    return rendered;
  }
  std::vector<std::string> names, values;
  for (const auto& [code, value] : fields) {
    names.push_back(code);
    values.push_back(value);
  }
  library.SetFormData(form, names, values);
  QPdfWriter writer(QString::fromStdString(pdf.string()));
  PrintTarget target(&writer);
  for (int i = 0; i < copies; ++i) library.PrintForm(form, &target, title, 0);
  target.Finish();
  rendered.placement = library.LastPlacement();
  rendered.captions = library.LastCaptions();
  rendered.pages = target.PageCount();
  rendered.error = library.LastError();
  return rendered;
}

// Standard output of a shell command; empty when it cannot run.
inline std::string CommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string output;
  if (!pipe) return output;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), n);
  return output;
}

inline bool HavePopplerTools() {
  return !CommandOutput("command -v pdftotext && command -v pdfinfo && command -v pdffonts").empty();
}

inline std::string Shell(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

inline int PdfPageCount(const std::filesystem::path& pdf) {
  const std::string info = CommandOutput("pdfinfo " + Shell(pdf) + " 2>/dev/null");
  std::smatch match;
  if (!std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))"))) return -1;
  return std::stoi(match[1]);
}

// One word of the PDF's text with its box in millimetres from the sheet's corner.
struct PdfWord {
  std::string text;  // UTF-8
  double left, top, right, bottom;
};

inline std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf, int page = 1) {
  const std::string html = CommandOutput("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                         std::to_string(page) + " " + Shell(pdf) + " - 2>/dev/null");
  static const std::regex word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  constexpr double kMillimetresPerPoint = 25.4 / 72;
  std::vector<PdfWord> words;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
    const std::smatch& m = *it;
    std::string text = m[5];
    for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&quot;", "\""},
                                            {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&amp;", "&"}})
      for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, entity.size(), character);
    words.push_back({text, std::stod(m[1]) * kMillimetresPerPoint, std::stod(m[2]) * kMillimetresPerPoint,
                     std::stod(m[3]) * kMillimetresPerPoint, std::stod(m[4]) * kMillimetresPerPoint});
  }
  return words;
}
