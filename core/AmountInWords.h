#pragma once
// The sum of a payment in Russian words ("Сумма прописью") and the plural forms of
// unit words. All texts are Windows-1251.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/CountsAndSums.h"

enum class AmountUnitRow { Rubles = 0, Thousands = 1, Millions = 2, Billions = 3, Trillions = 4, Kopecks = 5 };
enum class VatUnitRow { Rubles = 0, Kopecks = 1 };

// The unit table of the amount in words ("рублей ", "тысяча ", ..., " копейки").
const PluralForms& AmountUnitWords(AmountUnitRow row);
// The unit table of the VAT phrase (" рубля ", " копеек").
const PluralForms& VatUnitWords(VatUnitRow row);

// Appends to `text` the form of `row` that fits the non-negative `count` (PluralWord).
void AppendPluralWord(const PluralForms& row, std::uint64_t count, std::string& text);

// "Один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь рублей 05 копеек".
// At most 1,000 characters come back.
// Texts that are not all digits: only the leading run of decimal digits of each text is
// used (a text without leading digits counts as 0); nothing is read past its end and
// nothing throws.
std::string AmountToWords(std::string_view rubles, std::string_view kopecks);
