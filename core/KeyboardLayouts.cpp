#include "core/KeyboardLayouts.h"

#include <iterator>

namespace {

struct SharedKey {
  char32_t cyrillic;  // capital
  char32_t latin;     // capital, or the mark the key types
};

// The keys of the standard Russian layout over the US one, row by row.
constexpr SharedKey kKeys[] = {
    {U'Ё', U'`'},
    {U'Й', U'Q'}, {U'Ц', U'W'}, {U'У', U'E'}, {U'К', U'R'}, {U'Е', U'T'}, {U'Н', U'Y'},
    {U'Г', U'U'}, {U'Ш', U'I'}, {U'Щ', U'O'}, {U'З', U'P'}, {U'Х', U'['}, {U'Ъ', U']'},
    {U'Ф', U'A'}, {U'Ы', U'S'}, {U'В', U'D'}, {U'А', U'F'}, {U'П', U'G'}, {U'Р', U'H'},
    {U'О', U'J'}, {U'Л', U'K'}, {U'Д', U'L'}, {U'Ж', U';'}, {U'Э', U'\''},
    {U'Я', U'Z'}, {U'Ч', U'X'}, {U'С', U'C'}, {U'М', U'V'}, {U'И', U'B'}, {U'Т', U'N'},
    {U'Ь', U'M'}, {U'Б', U','}, {U'Ю', U'.'},
};

char32_t Capital(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - (U'a' - U'A');
  if (c >= U'а' && c <= U'я') return c - (U'а' - U'А');
  if (c == U'ё') return U'Ё';
  return c;
}

}  // namespace

std::optional<char32_t> SameKeyInOtherLayout(char32_t character) {
  const char32_t capital = Capital(character);
  for (const SharedKey& key : kKeys) {
    if (key.cyrillic == capital) return key.latin;
    if (key.latin == capital) return key.cyrillic;
  }
  return std::nullopt;
}
