#include "forms/WordStartSearch.h"

#include <algorithm>

#include "core/CodePage.h"

namespace {

// The abbreviations of the organisational and legal forms names begin with (ГК РФ, and the
// forms of state and municipal bodies), in capitals.
constexpr std::string_view kLegalForms[] = {
    "ООО"_w, "ОДО"_w, "АО"_w,  "ОАО"_w, "ЗАО"_w,  "ПАО"_w,  "НАО"_w, "ИП"_w,  "НКО"_w, "АНО"_w,
    "ТОО"_w, "ГУП"_w, "МУП"_w, "ФГУП"_w, "ГБУ"_w, "ГКУ"_w, "МБУ"_w, "МКУ"_w, "ФГБУ"_w, "ФГКУ"_w,
    "ТСЖ"_w, "ТСН"_w, "СНТ"_w, "КФХ"_w, "НП"_w,
};

constexpr char kYoUpper = '\xA8';
constexpr char kYoLower = '\xB8';
constexpr char kYeUpper = '\xC5';

// Letters of both alphabets and digits make words; everything else parts them.
bool IsWordCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0xC0 ||
         c == kYoUpper || c == kYoLower;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Folded(char c) {
  if (c == kYoUpper || c == kYoLower) return kYeUpper;
  return Cp1251ToUpper(c);
}

// True when `word` (folded) begins some word of `text`.
bool BeginsAWordOf(std::string_view word, std::string_view text) {
  for (std::size_t start = 0; start < text.size(); ++start) {
    if (!IsWordCharacter(text[start]) || (start > 0 && IsWordCharacter(text[start - 1]))) continue;
    std::size_t i = 0;
    while (i < word.size() && start + i < text.size() && IsWordCharacter(text[start + i]) &&
           Folded(text[start + i]) == word[i])
      ++i;
    if (i == word.size()) return true;
  }
  return false;
}

}  // namespace

bool IsLegalFormWord(std::string_view foldedWord) {
  return std::find(std::begin(kLegalForms), std::end(kLegalForms), foldedWord) != std::end(kLegalForms);
}

WordStartSearch::WordStartSearch(std::string_view typed) {
  std::string word;
  bool onlyDigits = true;
  const auto endWord = [&] {
    if (word.empty()) return;
    onlyDigits = onlyDigits && std::all_of(word.begin(), word.end(), IsDigit);
    words_.push_back({word, IsLegalFormWord(word)});
    word.clear();
  };
  for (const char c : typed) {
    if (IsWordCharacter(c)) word += Folded(c);
    else endWord();
  }
  endWord();
  // Legal forms alone are what is looked for.
  if (std::all_of(words_.begin(), words_.end(), [](const Word& w) { return w.legalForm; }))
    for (Word& w : words_) w.legalForm = false;
  if (onlyDigits && words_.size() > 1)
    for (const Word& w : words_) digits_ += w.folded;
}

bool WordStartSearch::Matches(std::initializer_list<std::string_view> texts) const {
  if (!digits_.empty() && std::any_of(texts.begin(), texts.end(), [this](std::string_view text) { return text.starts_with(digits_); }))
    return true;
  return std::all_of(words_.begin(), words_.end(), [&texts](const Word& word) {
    return word.legalForm || std::any_of(texts.begin(), texts.end(),
                                         [&word](std::string_view text) { return BeginsAWordOf(word.folded, text); });
  });
}
