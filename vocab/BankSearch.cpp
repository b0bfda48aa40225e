#include "vocab/BankSearch.h"

#include <array>
#include <string>

#include "core/CodePage.h"
#include "vocab/CompiledBankDirectory.h"

namespace {

using FoldTable = std::array<unsigned char, 256>;

const FoldTable& Fold() {
  static const FoldTable table = [] {
    FoldTable built{};
    for (int byte = 0; byte < 256; ++byte)
      built[byte] = static_cast<unsigned char>(Cp1251ToUpper(static_cast<char>(byte)));
    built[0xA8] = built[0xB8] = 0xC5;  // Ё, ё -> Е
    return built;
  }();
  return table;
}

bool Holds(std::string_view text, const std::string& word, const FoldTable& fold) {
  if (word.size() > text.size()) return false;
  const auto first = static_cast<unsigned char>(word[0]);
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (fold[static_cast<unsigned char>(text[at])] != first) continue;
    std::size_t i = 1;
    while (i < word.size() && fold[static_cast<unsigned char>(text[at + i])] == static_cast<unsigned char>(word[i])) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

}  // namespace

std::vector<std::size_t> SearchBanks(const CompiledBankDirectory& directory, std::string_view query,
                                     std::size_t limit) {
  const FoldTable& fold = Fold();
  std::vector<std::string> words;
  for (std::size_t at = 0; at < query.size();) {
    const std::size_t start = query.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(query.find_first_of(" \t", start), query.size());
    std::string& word = words.emplace_back(query.substr(start, end - start));
    for (char& c : word) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
    at = end;
  }
  std::vector<std::size_t> found;
  for (std::size_t position = 0; position < directory.Count() && found.size() < limit; ++position) {
    const std::string_view bik = directory.Bik(position), text = directory.Text(position);
    bool all = true;
    for (const std::string& word : words)
      if (!Holds(bik, word, fold) && !Holds(text, word, fold)) {
        all = false;
        break;
      }
    if (all) found.push_back(position);
  }
  return found;
}
