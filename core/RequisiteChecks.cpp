#include "RequisiteChecks.h"

#include <algorithm>
#include <array>

#include "CodePage.h"

namespace {

struct RequiredField {
  std::string_view code;
  std::string_view message;
};

// Both payment forms share this table, so its messages name the payment order.
constexpr std::array<RequiredField, 15> kRequiredFields = {{
    {"NDOC", "Отсутствует номер платежного поручения"_w},
    {"DOC_DATE", "Отсутствует или ошибочна дата оформления платежного поручения"_w},
    {"SUM_TEXT", "Отсутствует сумма платежа прописью"_w},
    {"SUM_NUMB", "Отсутствует сумма платежа цифрами"_w},
    {"PLAT_INN", "Отсутствует ИНН плательщика"_w},
    {"PLAT_NAME", "Отсутствует наименование плательщика"_w},
    {"PLAT_ACC", "Отсутствует номер лицевого счета плательщика"_w},
    {"BPLT_NAME", "Отсутствует наименование банка плательщика"_w},
    {"BPLT_BIC", "Отсутствует БИК банка плательщика"_w},
    {"BPOL_NAME", "Отсутствует наименование банка получателя"_w},
    {"BPOL_BIC", "Отсутствует БИК банка получателя"_w},
    {"POLU_INN", "Отсутствует ИНН получателя"_w},
    {"POLU_NAME", "Отсутствует наименование получателя"_w},
    {"POLU_ACC", "Отсутствует номер лицевого счета получателя"_w},
    {"NDS", "Отсутствует назначение платежа"_w},
}};

// Bases of a tax payment (field 106).
constexpr std::array<std::string_view, 11> kTaxBases = {
    "0",     "ТП"_w, "ЗД"_w, "ТР"_w, "РС"_w, "ОТ"_w,
    "РТ"_w, "ВУ"_w, "ПР"_w, "АП"_w, "АР"_w,
};

// Characters 6-8 of an account number are its currency. Ordinary ruble accounts carry
// 810; treasury accounts (first characters "03", in use for budget payments since 2021)
// carry the ruble's ISO 4217 code 643 from the OKV classifier.
constexpr std::string_view kRubleCurrencyCode = "810";
constexpr std::string_view kTreasuryAccountPrefix = "03";
constexpr std::string_view kTreasuryRubleCurrencyCode = "643";
constexpr std::size_t kAccountLength = 20;
constexpr std::size_t kKppLength = 9;
// Budget classification codes have had 20 characters since 2005.
constexpr std::size_t kMaxKbkLength = 20;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t CheckRequiredFields(const FieldMap& fields, ErrorList& errors) {
  std::size_t missing = 0;
  for (const auto& field : kRequiredFields) {
    if (!FieldValue(fields, field.code).empty()) continue;
    errors.emplace_back(field.message);
    ++missing;
  }
  return missing;
}

// Ten or twelve digits; the last digit may also be written in parentheses in place
// of the last three characters ("123456789(0)").
bool CheckInnFormat(std::string_view text) {
  const std::size_t length = text.size();
  if (length < 3) return false;
  const char last = text[length - 1];
  const char thirdFromEnd = text[length - 3];
  const bool digitsAtEnd = IsDigit(last) && IsDigit(thirdFromEnd);
  const bool parenthesised = last == ')' && thirdFromEnd == '(';
  if (!digitsAtEnd && !parenthesised) return false;
  if (length != 10 && length != 12) return false;
  return IsAllDigits(text.substr(0, length - 3)) && IsDigit(text[length - 2]);
}

bool CheckKppFormat(std::string_view text) { return text == "0" || text.size() == kKppLength; }

bool CheckAccountFormat(std::string_view text) { return text.empty() || text.size() == kAccountLength; }

bool CheckRubleAccount(std::string_view text) {
  if (text.size() < 8) return false;
  const std::string_view currency = text.substr(5, 3);
  if (currency == kRubleCurrencyCode) return true;
  return text.starts_with(kTreasuryAccountPrefix) && currency == kTreasuryRubleCurrencyCode;
}

bool CheckKbkFormat(std::string_view text) { return text == "0" || text.size() <= kMaxKbkLength; }

bool CheckOkatoFormat(std::string_view text) {
  return text == "0" || text.empty() || (text.size() >= 8 && text.size() <= 11);
}

bool CheckTaxBasis(std::string_view text) {
  return std::find(kTaxBases.begin(), kTaxBases.end(), text) != kTaxBases.end();
}

bool IsAllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }
