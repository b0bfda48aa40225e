#include "fuzz/print/KymLayoutFuzzBody.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <string_view>

#include "print/KymParser.h"
#include "print/PrintedValue.h"

namespace {

bool InsidePage(const KymRect& rect, const KymPage& page) {
  return rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
         rect.Right() <= page.width + 1e-6 && rect.Bottom() <= page.height + 1e-6;
}

std::string CheckLayout(const KymLayout& form) {
  const auto validFont = [&](int font) {
    return font >= 0 && static_cast<std::size_t>(font) < form.fonts.size();
  };
  const std::size_t elements =
      form.lines.size() + form.boxes.size() + form.texts.size() + form.fields.size() + form.matrices.size();
  if (elements > kKymMaxElements) return "more elements than the limit";
  for (const KymFont& font : form.fonts)
    if (font.size < 1 || font.size > 72 || font.family.empty()) return "font outside its limits";
  for (const KymBox& box : form.boxes)
    if (!InsidePage(box.rect, form.page)) return "box outside the sheet";
  for (const KymText& text : form.texts)
    if (!InsidePage(text.rect, form.page) || !validFont(text.style.font)) return "caption outside the sheet or without font";
  for (const KymField& field : form.fields) {
    if (!InsidePage(field.rect, form.page) || !validFont(field.style.font)) return "cell outside the sheet or without font";
    if (field.maxLines < 1 || field.maxLines > kKymMaxCellLines) return "cell line count outside its limits";
    if (field.code.empty()) return "cell without a code";
    if (field.minSize > form.fonts[static_cast<std::size_t>(field.style.font)].size) return "minimum size above the font";
  }
  for (const KymMatrix& matrix : form.matrices)
    if (!InsidePage(matrix.rect, form.page) || matrix.code.empty()) return "matrix outside the sheet or without a code";
  return {};
}

}  // namespace

std::string KymLayoutFuzzCheck(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const KymParseResult result = ParseKymLayout(text);
  std::string broken;
  if (result.Ok()) {
    if (!result.error.empty() || result.errorLine != 0) broken = "accepted template with an error";
    else broken = CheckLayout(*result.form);
  } else if (result.error.empty() || result.errorLine < 0) {
    broken = "refused template without a reason";
  }
  if (!broken.empty()) return broken;

  const std::string sum = PrintedSum(text);
  const std::string date = PrintedDate(text);
  if (sum.size() > text.size() + 2 || date.size() > text.size() + 2) return "formatting grew the text";
  if (PrintedValue(KymFormat::Sum, text) != sum || PrintedValue(KymFormat::Date, text) != date)
    return "a format gave another text than its own function";
  if (PrintedValue(KymFormat::Text, text).size() > text.size()) return "a plain text grew when printed";
  // Each line as a stored value on its own: a sum or a date gains at most its padding.
  std::string_view rest = text;
  for (int line = 0; line < 64 && !rest.empty(); ++line) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view value = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (PrintedSum(value).size() > value.size() + 3 || PrintedDate(value).size() > value.size() + 2)
      return "a stored value grew more than its padding";
  }
  if (result.Ok()) {
    // Every value cell reads its code; the code list holds nothing else.
    const auto codes = result.form->UsedCodes();
    for (const KymField& field : result.form->fields)
      if (codes.count(field.code) == 0 || (!field.fallback.empty() && codes.count(field.fallback) == 0))
        return "a cell's code is not among the used codes";
    for (const KymMatrix& matrix : result.form->matrices)
      if (codes.count(matrix.code) == 0) return "a matrix's code is not among the used codes";
    if (codes.size() > 2 * result.form->fields.size() + result.form->matrices.size())
      return "used codes that no cell reads";
  }
  // The same bytes as a template file, read through the safe reader.
  static const std::filesystem::path file = [] {
    char pattern[] = "/tmp/vyr-kym-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    return std::filesystem::path(pattern) / "form.kym";
  }();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const KymParseResult loaded = LoadKymLayout(file);
  if (loaded.Ok() && !result.Ok()) return "a refused template was loaded from its file";
  if (!loaded.Ok() && loaded.error.empty()) return "a template file refused without a reason";
  return {};
}

void KymLayoutFuzzBody(const std::uint8_t* data, std::size_t size) {
  const std::string broken = KymLayoutFuzzCheck(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "kym template: %s\n", broken.c_str());
    std::abort();
  }
}
