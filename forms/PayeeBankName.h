#pragma once
// The bank name of a treasury office as payments need it since 27.10.2025 (the Treasury's
// letter of 10.10.2025 № 07-04-05/03-29299): the directory's name of the Bank of Russia unit
// that holds the office's single treasury account (ЕКС), «//», the office's name and place —
// «ОКЦ № 7 ГУ Банка России по ЦФО//УФК по Тульской области, г Тула». Texts are Windows-1251.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/FieldMap.h"
#include "vocab/BankRecord.h"

using BankFinder = std::function<std::optional<BankRecord>(std::string_view bik)>;

// nullopt for a participant without a single treasury account, or whose holding unit the
// directory lacks. `account`: the ЕКС of the document when it is one of the office's,
// otherwise the first.
std::optional<std::string> TreasuryOfficeBankName(const BankRecord& office, std::string_view account,
                                                  const BankFinder& findBank);

// The payee bank name the directory gives for the document's treasury office when the
// document holds another (letter case and spaces aside); nullopt otherwise.
std::optional<std::string> SuggestedPayeeBankName(const FieldMap& fields, const BankFinder& findBank);
