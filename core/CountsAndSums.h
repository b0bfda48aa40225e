#pragma once
// A number as a reader meets it in a sentence: a count with its noun in the Russian form the
// count asks for («1 документ», «4 копии», «11 документов») and a sum of money grouped by
// thousands with a comma before the kopecks («12 345,67»). Every text of the program that
// counts something or shows a sum to a reader is written by these. Texts are Windows-1251.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/CodePage.h"

// The three forms of a Russian noun after a number: plural «документов» (0, 5–20, 11–14,
// 25…), single «документ» (ending in 1 but not 11), few «документа» (ending in 2–4 but not
// 12–14).
struct PluralForms {
  std::string_view plural;
  std::string_view single;
  std::string_view few;
};

// The form of `forms` that follows `count`.
std::string_view PluralWord(std::uint64_t count, const PluralForms& forms);

// "4 копии": the count in digits, a space and the noun in the form the count asks for.
std::string CountedNoun(std::uint64_t count, const PluralForms& forms);

// The nouns the program counts.
inline constexpr PluralForms kDocumentNoun{"документов"_w, "документ"_w, "документа"_w};
inline constexpr PluralForms kCopyNoun{"копий"_w, "копия"_w, "копии"_w};
inline constexpr PluralForms kDayNoun{"дней"_w, "день"_w, "дня"_w};
inline constexpr PluralForms kRecordNoun{"записей"_w, "запись"_w, "записи"_w};
inline constexpr PluralForms kOperationNoun{"операций"_w, "операция"_w, "операции"_w};
inline constexpr PluralForms kActionNoun{"действий"_w, "действие"_w, "действия"_w};
inline constexpr PluralForms kFileNoun{"файлов"_w, "файл"_w, "файла"_w};
inline constexpr PluralForms kMessageNoun{"сообщений"_w, "сообщение"_w, "сообщения"_w};
inline constexpr PluralForms kCounterpartyNoun{"контрагентов"_w, "контрагент"_w, "контрагента"_w};
inline constexpr PluralForms kTemplateNoun{"шаблонов"_w, "шаблон"_w, "шаблона"_w};
inline constexpr PluralForms kOrderNoun{"поручений"_w, "поручение"_w, "поручения"_w};
inline constexpr PluralForms kCodeNoun{"кодов"_w, "код"_w, "кода"_w};
inline constexpr PluralForms kPageNoun{"страниц"_w, "страница"_w, "страницы"_w};
// After «не более», «длиннее» the noun is genitive: «не более 1 символа», «21 символа», «5 символов».
inline constexpr PluralForms kCharactersAfterComparison{"символов"_w, "символа"_w, "символов"_w};
inline constexpr PluralForms kRowNoun{"строк"_w, "строка"_w, "строки"_w};

// The non-breaking space that groups the thousands of a sum (0xA0 in Windows-1251), so a
// sum never breaks across lines.
inline constexpr char kSumGroupSpace = '\xA0';

// "12 345,67": the rubles in groups of three digits parted by kSumGroupSpace, a comma and
// two digits of kopecks; "-12 345,67" below zero; "0,00" for none.
std::string GroupedSum(std::int64_t kopecks);
