// Writes the vocabularies made from the payment rules' own tables into a folder:
// status.vc1 (payer statuses, field 101) and basis.vc1 (bases of a budget payment,
// field 106), so that the pane offers exactly what the checks accept.
//   make_rule_vocabularies <folder>

#include <filesystem>
#include <iostream>
#include <string>

#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "core/PaymentRules.h"

namespace {

std::string Vocabulary(std::string_view name, std::span<const CodeMeaning> rows) {
  std::string text(name);
  text += "\r\n";
  text += "Значение\tКомментарий\r\n"_w;
  for (const CodeMeaning& row : rows) {
    text += row.code;
    text += '\t';
    text += row.meaning;
    text += "\r\n";
  }
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: make_rule_vocabularies <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const struct {
    const char* file;
    std::string_view name;
    std::span<const CodeMeaning> rows;
  } outputs[] = {
      {"status.vc1", "Статус"_w, PayerStatuses()},
      {"basis.vc1", "Основание платежа"_w, TaxBases()},
  };
  for (const auto& output : outputs) {
    if (const auto error = ReplaceFileContents(folder / output.file, Vocabulary(output.name, output.rows))) {
      std::cerr << (folder / output.file).string() << ": " << error.message() << '\n';
      return 1;
    }
  }
  return 0;
}
