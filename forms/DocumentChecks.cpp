#include "DocumentChecks.h"

#include <algorithm>
#include <array>
#include <span>

#include "CodePage.h"
#include "DatesAndPeriods.h"
#include "FormIdentity.h"
#include "RequisiteChecks.h"
#include "TaxFields.h"

namespace {

enum class AppliesWhen { Always, NonEmpty, NonEmptyAndNotZero };

// One form rule: the field it reads, when it applies, the check it must pass and the
// message appended when it does not.
struct FieldRule {
  int number;
  std::string_view code;
  AppliesWhen when;
  bool (*accepts)(std::string_view value);
  std::string_view message;
};

constexpr bool InRange(std::string_view value, TwoDigitCodeRange range) {
  return value.size() == 2 && value[0] == '0' && value[1] >= range.first && value[1] <= range.last;
}

constexpr bool IsPayerStatus(std::string_view value) { return InRange(value, kPayerStatusRange); }
// The queue is written as one digit today (Bank of Russia regulation 762-P, Civil Code
// art. 855); documents filled in the older two-digit way stay valid.
constexpr bool IsPaymentQueue(std::string_view value) {
  if (value.size() == 1) return value[0] >= kPaymentQueueRange.first && value[0] <= kPaymentQueueRange.last;
  return InRange(value, kPaymentQueueRange);
}
bool CheckDateText(std::string_view value) { return CheckDate(value); }
bool CheckPeriodText(std::string_view value) { return CheckTaxPeriod(value); }

constexpr std::array<FieldRule, 19> kFieldRules = {{
    {1, "DOC_DATE", AppliesWhen::Always, CheckDateText, "Некорректная Дата платежа"_w},
    {2, "SSTATUS", AppliesWhen::NonEmpty, IsPayerStatus,
     "Статус должен лежать в диапазоне от '01' до '08'"_w},
    {3, "PLAT_INN", AppliesWhen::NonEmpty, CheckInnFormat, "Неверный формат ИНН Плательщика"_w},
    {4, "POLU_INN", AppliesWhen::NonEmpty, CheckInnFormat, "Неверный формат ИНН Получателя"_w},
    {5, "PLAT_KPP", AppliesWhen::NonEmpty, CheckKppFormat, "Неверный формат КПП Плательщика"_w},
    {6, "POLU_KPP", AppliesWhen::NonEmpty, CheckKppFormat, "Неверный формат КПП Получателя"_w},
    {7, "PLAT_ACC", AppliesWhen::NonEmpty, CheckAccountFormat, "Неверный формат Счета Плательщика"_w},
    {8, "POLU_ACC", AppliesWhen::NonEmpty, CheckAccountFormat, "Неверный формат Счета Получателя"_w},
    {9, "PLAT_ACC", AppliesWhen::NonEmpty, CheckRubleAccount, "Неверный код валюты Счета Плательщика"_w},
    {10, "POLU_ACC", AppliesWhen::NonEmpty, CheckRubleAccount, "Неверный код валюты Счета Получателя"_w},
    {11, "NAZN_PL", AppliesWhen::Always, IsAllDigits, "Неверный формат поля Назначение платежа"_w},
    {12, "CODE", AppliesWhen::Always, IsAllDigits, "Неверный формат поля Код"_w},
    {13, "OCHER", AppliesWhen::NonEmpty, IsPaymentQueue,
     "Очередность платежа должна лежать в диапазоне от '01' до '06'"_w},
    {14, "SROK", AppliesWhen::Always, CheckDateText, "Некорректная Дата в поле Срок платежа"_w},
    {15, "CODBCLAS", AppliesWhen::NonEmpty, CheckKbkFormat,
     "Неверный формат поля Код Бюджетной Классификации"_w},
    {16, "CODOKATO", AppliesWhen::NonEmpty, CheckOkatoFormat, "Неверный формат поля Код ОКАТО"_w},
    {17, "NALPLAT", AppliesWhen::NonEmpty, CheckTaxBasis,
     "Недопустимое значение поля Основание Налогового Платежа"_w},
    {18, "NALPER", AppliesWhen::NonEmpty, CheckPeriodText, "Недопустимое значение поля Налоговый Период"_w},
    {19, "DDNAL", AppliesWhen::NonEmptyAndNotZero, CheckDateText, "Некорректная Дата налогового платежа"_w},
}};

// The payment request has no registration reason codes and no tax fields.
constexpr std::array<int, 12> kPaymentRequestRules = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14};

// The tax fields that must all be filled with a payer status and all be empty without.
constexpr std::array<std::string_view, 7> kStatusTaxFields = {
    "CODBCLAS", "CODOKATO", "NALPLAT", "NALPER", "NDNAL", "DDNAL", "TYPNAL",
};
constexpr std::string_view kStatusNeedsTaxFields =
    "Если поле статус заполнено, то поля КБК, ОКАТО, Основ. налогового платежа, Налоговый период, "
    "Номер налог. док-та, Дата налог. док-та, Тип налог. платежа должны быть заполнены"_w;
constexpr std::string_view kNoStatusNeedsNoTaxFields =
    "Если поле статус пусто, то поля КБК, ОКАТО, Основ. налогового платежа, Налоговый период, "
    "Номер налог. док-та, Дата налог. док-та, Тип налог. платежа должны быть пусты"_w;

bool RulePasses(const FieldRule& rule, const FieldMap& fields) {
  const std::string& value = FieldValue(fields, rule.code);
  switch (rule.when) {
    case AppliesWhen::Always:
      break;
    case AppliesWhen::NonEmpty:
      if (value.empty()) return true;
      break;
    case AppliesWhen::NonEmptyAndNotZero:
      if (value.empty() || value == "0") return true;
      break;
  }
  return rule.accepts(value);
}

// Number of failed rules; their messages are appended in rule order.
std::size_t ApplyRules(const FieldMap& fields, std::span<const int> numbers, ErrorList& errors) {
  std::size_t failed = 0;
  for (const FieldRule& rule : kFieldRules) {
    if (std::find(numbers.begin(), numbers.end(), rule.number) == numbers.end()) continue;
    if (RulePasses(rule, fields)) continue;
    errors.emplace_back(rule.message);
    ++failed;
  }
  return failed;
}

// "0" counts as filled: it is how the tax fields say "no value".
std::size_t CheckStatusConsistency(const FieldMap& fields, ErrorList& errors) {
  const auto filled = [&](std::string_view code) { return !FieldValue(fields, code).empty(); };
  const bool hasStatus = filled("SSTATUS");
  if (hasStatus && !std::all_of(kStatusTaxFields.begin(), kStatusTaxFields.end(), filled)) {
    errors.emplace_back(kStatusNeedsTaxFields);
    return 1;
  }
  if (!hasStatus && std::any_of(kStatusTaxFields.begin(), kStatusTaxFields.end(), filled)) {
    errors.emplace_back(kNoStatusNeedsNoTaxFields);
    return 1;
  }
  return 0;
}

constexpr std::array<int, 19> AllRuleNumbers() {
  std::array<int, 19> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = kFieldRules[i].number;
  return numbers;
}

}  // namespace

bool CheckPaymentOrder(const FieldMap& fields, ErrorList& errors) {
  static constexpr auto kAllRules = AllRuleNumbers();
  std::size_t failed = CheckRequiredFields(fields, errors);
  failed += ApplyRules(fields, kAllRules, errors);
  failed += CheckStatusConsistency(fields, errors);
  return failed == 0;
}

bool CheckPaymentRequest(const FieldMap& fields, ErrorList& errors) {
  std::size_t failed = CheckRequiredFields(fields, errors);
  failed += ApplyRules(fields, kPaymentRequestRules, errors);
  return failed == 0;
}

std::optional<bool> CheckDocumentOfForm(std::string_view formId, const FieldMap& fields, ErrorList& errors) {
  if (formId == kPaymentOrderId) return CheckPaymentOrder(fields, errors);
  if (formId == kPaymentRequestId) return CheckPaymentRequest(fields, errors);
  return std::nullopt;
}

std::optional<CheckOutcome> CheckDocumentForForm(std::string_view formId, FieldMap fields) {
  if (formId == kPaymentOrderId) CompleteTaxFields(fields);
  CheckOutcome outcome;
  const auto passed = CheckDocumentOfForm(formId, fields, outcome.messages);
  if (!passed) return std::nullopt;
  outcome.passed = *passed;
  return outcome;
}
