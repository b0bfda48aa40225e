#pragma once
// The Russian (ЙЦУКЕН) and the Latin (QWERTY) layouts key by key: what one key types in
// the other layout, so that an access letter answers in either («&Файл» to Alt+A as to
// Alt+Ф). Characters are Unicode code points.

#include <optional>

// The character on the same key in the other layout, as a capital (Ф -> A, a -> Ф, ж -> ';'),
// or nullopt for a character of no letter key of the two layouts.
std::optional<char32_t> SameKeyInOtherLayout(char32_t character);
