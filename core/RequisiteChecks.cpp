#include "core/RequisiteChecks.h"

#include <algorithm>
#include <array>

#include "core/CodePage.h"
#include "core/PaymentRules.h"

namespace {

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

constexpr std::string_view kRubleCurrencyCode = "810";
constexpr std::string_view kTreasuryAccountPrefix = "03";
constexpr std::size_t kAccountLength = 20;
constexpr std::size_t kKppLength = 9;
constexpr std::size_t kKbkLength = 20;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::span<const RequiredField> RequiredFields() { return kRequiredFields; }

bool IsRequiredField(std::string_view code) {
  return std::any_of(kRequiredFields.begin(), kRequiredFields.end(),
                     [code](const RequiredField& field) { return field.code == code; });
}

std::size_t CheckRequiredFields(const FieldMap& fields, ErrorList& errors) {
  std::size_t missing = 0;
  for (const auto& field : kRequiredFields) {
    if (!FieldValue(fields, field.code).empty()) continue;
    errors.emplace_back(field.message);
    ++missing;
  }
  return missing;
}

namespace {

bool IsCapitalLatin(char c) { return c >= 'A' && c <= 'Z'; }

// (sum of digit x weight) mod 11 mod 10 over the first weights.size() digits.
template <std::size_t N>
int WeightedCheckDigit(std::string_view digits, const int (&weights)[N]) {
  int sum = 0;
  for (std::size_t i = 0; i < N; ++i) sum += (digits[i] - '0') * weights[i];
  return sum % 11 % 10;
}

// Letters of a 25-character УИН: Cyrillic (Windows-1251 0xC0-0xFF, Ё, ё) and Latin.
bool IsUinLetter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;
}

}  // namespace

bool CheckInnFormat(std::string_view text) {
  if (text == "0") return true;
  if (!IsAllDigits(text)) return false;
  if (text.size() != 5 && text.size() != 10 && text.size() != 12) return false;  // 5: КИО
  return !text.starts_with("00");
}

bool CheckInnDigits(std::string_view text) {
  if (!IsAllDigits(text)) return false;
  if (text.size() == 10) {
    static constexpr int kWeights[] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
    return WeightedCheckDigit(text, kWeights) == text[9] - '0';
  }
  if (text.size() == 12) {
    static constexpr int kEleventh[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    static constexpr int kTwelfth[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    return WeightedCheckDigit(text, kEleventh) == text[10] - '0' && WeightedCheckDigit(text, kTwelfth) == text[11] - '0';
  }
  return true;
}

bool CheckKppFormat(std::string_view text) {
  if (text == "0") return true;
  if (text.size() != kKppLength || text.starts_with("00")) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool reasonPlace = i == 4 || i == 5;
    if (!IsDigit(text[i]) && !(reasonPlace && IsCapitalLatin(text[i]))) return false;
  }
  return true;
}

bool CheckAccountFormat(std::string_view text) {
  if (text.empty()) return true;
  if (text.size() != kAccountLength) return false;
  constexpr std::string_view kAccountLetters = "ABCEHKMPTX";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsDigit(text[i])) continue;
    if (i == 5 && kAccountLetters.find(text[i]) != std::string_view::npos) continue;
    return false;
  }
  return true;
}

bool IsTreasuryAccount(std::string_view text) { return text.starts_with(kTreasuryAccountPrefix); }

bool CheckRubleAccount(std::string_view text) {
  if (IsTreasuryAccount(text)) return true;
  return text.size() >= 8 && text.substr(5, 3) == kRubleCurrencyCode;
}

bool CheckKbkFormat(std::string_view text) { return text == "0" || (text.size() == kKbkLength && IsAllDigits(text)); }

bool CheckOktmoFormat(std::string_view text) {
  return text == "0" || ((text.size() == 8 || text.size() == 11) && IsAllDigits(text));
}

bool CheckTaxBasis(std::string_view text) { return IsTaxBasis(text); }

bool CheckUinFormat(std::string_view text) {
  if (text == "0") return true;
  if (text.size() == 20) return IsAllDigits(text);
  if (text.size() == 25) return std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || IsUinLetter(c); });
  return false;
}

// Weights 1..10 (then 1.. again) over all digits but the last, modulo 11; a result of 10 is
// recomputed with the weights moved on by two (3..12), and a second 10 gives 0.
bool CheckUinDigit(std::string_view text) {
  if ((text.size() != 20 && text.size() != 25) || !IsAllDigits(text)) return true;
  const std::size_t last = text.size() - 1;
  const auto remainder = [&](std::size_t firstWeight) {
    int sum = 0;
    for (std::size_t i = 0; i < last; ++i) sum += (text[i] - '0') * static_cast<int>((firstWeight - 1 + i) % 10 + 1);
    return sum % 11;
  };
  int digit = remainder(1);
  if (digit == 10) digit = remainder(3);
  if (digit == 10) digit = 0;
  return digit == text[last] - '0';
}

bool IsAllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }
