#include "forms/DocumentChecks.h"

#include <algorithm>
#include <array>
#include <span>

#include "forms/BankAccountChecks.h"
#include "forms/BudgetPaymentChecks.h"
#include "core/BudgetRulesEdition.h"
#include "vocab/BankDirectory.h"
#include "core/Clock.h"
#include "core/CodePage.h"
#include "core/CountsAndSums.h"
#include "core/DatesAndPeriods.h"
#include "forms/DocumentUpgrade.h"
#include "forms/FieldControls.h"
#include "forms/FieldLengthLimits.h"
#include "core/FormIdentity.h"
#include "forms/PaymentFieldTables.h"
#include "core/PaymentRules.h"
#include "core/RequisiteChecks.h"
#include "forms/RuleMessages.h"
#include "core/Settings.h"
#include "core/SumLimit.h"
#include "forms/SingleTaxPayment.h"
#include "forms/SumAndVat.h"
#include "forms/TaxFields.h"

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

// Groups 1-5 of the payment queue (ГК РФ ст. 855 since 345-ФЗ of 28.12.2013), written as
// one digit; "05" as older documents write it stays valid.
bool IsPaymentQueue(std::string_view value) {
  if (value.size() == 2 && value[0] == '0') value.remove_prefix(1);
  return value.size() == 1 && value[0] >= '1' && value[0] <= '0' + kLowestPaymentQueue;
}
// Field 20 holds the income-type code 1-5 of a payment to an individual, or nothing.
bool IsIncomeTypeCode(std::string_view value) {
  return value.empty() || (value.size() == 1 && value[0] >= '1' && value[0] <= '5');
}
bool CheckDateText(std::string_view value) { return CheckDate(value); }
// Field 107 also takes an 8-digit customs office code.
bool CheckPeriodText(std::string_view value) { return CheckTaxPeriod(value) || (value.size() == 8 && IsAllDigits(value)); }
bool CheckStatusText(std::string_view value) { return IsPayerStatus(value); }

constexpr std::array<FieldRule, 19> kFieldRules = {{
    {1, "DOC_DATE", AppliesWhen::Always, CheckDateText, "Некорректная Дата платежа"_w},
    {2, "SSTATUS", AppliesWhen::NonEmpty, CheckStatusText, {}},
    {3, "PLAT_INN", AppliesWhen::NonEmpty, CheckInnFormat, "Неверный формат ИНН Плательщика"_w},
    {4, "POLU_INN", AppliesWhen::NonEmpty, CheckInnFormat, "Неверный формат ИНН Получателя"_w},
    {5, "PLAT_KPP", AppliesWhen::NonEmpty, CheckKppFormat, "Неверный формат КПП Плательщика"_w},
    {6, "POLU_KPP", AppliesWhen::NonEmpty, CheckKppFormat, "Неверный формат КПП Получателя"_w},
    {7, "PLAT_ACC", AppliesWhen::NonEmpty, CheckAccountFormat, "Неверный формат Счета Плательщика"_w},
    {8, "POLU_ACC", AppliesWhen::NonEmpty, CheckAccountFormat, "Неверный формат Счета Получателя"_w},
    {9, "PLAT_ACC", AppliesWhen::NonEmpty, CheckRubleAccount, "Неверный код валюты Счета Плательщика"_w},
    {10, "POLU_ACC", AppliesWhen::NonEmpty, CheckRubleAccount, "Неверный код валюты Счета Получателя"_w},
    {11, "NAZN_PL", AppliesWhen::Always, IsIncomeTypeCode, "Неверный формат поля Назначение платежа"_w},
    {12, "CODE", AppliesWhen::NonEmpty, CheckUinFormat, "Неверный формат поля Код"_w},
    {13, "OCHER", AppliesWhen::NonEmpty, IsPaymentQueue, "Очередность платежа должна лежать в диапазоне от 1 до 5"_w},
    {14, "SROK", AppliesWhen::Always, CheckDateText, "Некорректная Дата в поле Срок платежа"_w},
    {15, "CODBCLAS", AppliesWhen::NonEmpty, CheckKbkFormat, "Неверный формат поля Код Бюджетной Классификации"_w},
    {16, "CODOKATO", AppliesWhen::NonEmpty, CheckOktmoFormat, "Неверный формат поля Код ОКТМО"_w},
    {17, "NALPLAT", AppliesWhen::NonEmpty, CheckTaxBasis,
     "Недопустимое значение поля Основание Налогового Платежа"_w},
    {18, "NALPER", AppliesWhen::NonEmpty, CheckPeriodText, "Недопустимое значение поля Налоговый Период"_w},
    {19, "DDNAL", AppliesWhen::NonEmptyAndNotZero, CheckDateText, "Некорректная Дата налогового платежа"_w},
}};

// The payment request has no tax fields; since 762-П it carries both KPPs.
constexpr std::array<int, 14> kPaymentRequestRules = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

// Fields 104-109, which must all be filled with a payer status and all be empty without
// (field 110 is no longer filled).
constexpr std::array<std::string_view, 6> kStatusTaxFields = {
    "CODBCLAS", "CODOKATO", "NALPLAT", "NALPER", "NDNAL", "DDNAL",
};
constexpr std::string_view kStatusNeedsTaxFields =
    "Если поле статус заполнено, то поля КБК, ОКТМО, Основ. налогового платежа, Налоговый период, "
    "Номер налог. док-та, Дата налог. док-та должны быть заполнены"_w;
constexpr std::string_view kNoStatusNeedsNoTaxFields =
    "Если поле статус пусто, то поля КБК, ОКТМО, Основ. налогового платежа, Налоговый период, "
    "Номер налог. док-та, Дата налог. док-та должны быть пусты"_w;

// A document is valid for ten calendar days after the day it was drawn up (762-П).
constexpr long kDaysValid = 10;

bool RulePasses(const FieldRule& rule, const FieldMap& fields) {
  const std::string& value = FieldValue(fields, rule.code);
  // The bases of field 106 are those of the edition the document's date chooses.
  if (rule.number == 17 && !value.empty())
    return IsTaxBasisOf(value, BudgetRulesEditionOf(FieldValue(fields, "DOC_DATE")));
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

std::string RuleMessage(const FieldRule& rule, const FieldMap& fields) {
  if (rule.number == 2) return Joined({"Статус плательщика «"_w, Shortened(FieldValue(fields, "SSTATUS")), "» не предусмотрен"_w});
  return std::string(rule.message);
}

void AddFault(CheckMessages& messages, std::string_view code, std::string text) {
  messages.push_back({CheckSeverity::Fault, std::string(code), std::move(text)});
}

// Number of empty required fields; their messages are appended in table order.
std::size_t CheckRequired(const FieldMap& fields, CheckMessages& messages) {
  std::size_t missing = 0;
  for (const RequiredField& field : RequiredFields()) {
    if (!FieldValue(fields, field.code).empty()) continue;
    AddFault(messages, field.code, std::string(field.message));
    ++missing;
  }
  return missing;
}

// Number of failed rules; their messages are appended in rule order.
std::size_t ApplyRules(const FieldMap& fields, std::span<const int> numbers, CheckMessages& messages) {
  std::size_t failed = 0;
  for (const FieldRule& rule : kFieldRules) {
    if (std::find(numbers.begin(), numbers.end(), rule.number) == numbers.end()) continue;
    if (RulePasses(rule, fields)) continue;
    AddFault(messages, rule.code, RuleMessage(rule, fields));
    ++failed;
  }
  return failed;
}

// "0" counts as filled: it is how the tax fields say "no value".
std::size_t CheckStatusConsistency(const FieldMap& fields, CheckMessages& messages) {
  const auto filled = [&](std::string_view code) { return !FieldValue(fields, code).empty(); };
  const bool hasStatus = filled("SSTATUS");
  if (hasStatus && !std::all_of(kStatusTaxFields.begin(), kStatusTaxFields.end(), filled)) {
    AddFault(messages, "SSTATUS", std::string(kStatusNeedsTaxFields));
    return 1;
  }
  if (!hasStatus && std::any_of(kStatusTaxFields.begin(), kStatusTaxFields.end(), filled)) {
    AddFault(messages, "SSTATUS", std::string(kNoStatusNeedsNoTaxFields));
    return 1;
  }
  return 0;
}

constexpr std::array<int, 19> AllRuleNumbers() {
  std::array<int, 19> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = kFieldRules[i].number;
  return numbers;
}

// Field 4: not older than the ten days of validity, not later than the program dates.
void CheckDocumentDate(const FieldMap& fields, const CheckContext& context, RuleFaults& faults) {
  const auto day = DateDayNumber(FieldValue(fields, "DOC_DATE"));
  if (!day) return;
  const long today = LocalDayNumber(context.now);
  const std::string date = DayNumberText(*day);
  if (*day < today - kDaysValid) {
    faults.Add(4, Joined({"Дата документа "_w, date,
                          " старше 10 дней: документ действителен 10 календарных дней после дня составления"_w}));
  } else if (*day > today + std::max(context.daysAhead, 0)) {
    faults.Add(4, Joined({"Дата документа "_w, date, " позже "_w, DayNumberText(today + std::max(context.daysAhead, 0))}));
  }
}

// Field 6: the words must say the sum in figures (case and spaces aside).
void CheckSumInWords(const FieldMap& fields, RuleFaults& faults) {
  const std::string& words = FieldValue(fields, "SUM_TEXT");
  const std::string& sum = FieldValue(fields, "SUM_NUMB");
  if (words.empty() || sum.empty()) return;
  const AmountControlTexts parts = AmountToControls(sum);
  // Kopecks typed as one digit are written either as typed or in two digits ("05 копеек").
  const std::string twoDigitKopecks = parts.kopecks.size() == 1 ? "0" + parts.kopecks : parts.kopecks;
  if (!SameSumInWords(words, SumWordsOnLeave(parts.rubles, parts.kopecks).words) &&
      !SameSumInWords(words, SumWordsOnLeave(parts.rubles, twoDigitKopecks).words))
    faults.Add(6, std::string("Сумма прописью не соответствует сумме цифрами"_w));
}

// Field 7: no more than the largest sum.
void CheckSumLimit(const FieldMap& fields, RuleFaults& faults) {
  const std::string& sum = FieldValue(fields, "SUM_NUMB");
  const std::string_view rubles = std::string_view(sum).substr(0, sum.find('-'));
  if (IsAllDigits(rubles) && RublesOverSumLimit(rubles)) faults.Add(7, Joined({"Сумма "_w, SumOverLimitReason()}));
}

// Fields 60, 61: the check digits of an INN of the right form.
void CheckInnDigitsOf(const FieldMap& fields, RuleFaults& faults) {
  const struct {
    int number;
    std::string_view code;
    std::string_view party;
  } inns[] = {{60, "PLAT_INN", "Плательщика"_w}, {61, "POLU_INN", "Получателя"_w}};
  for (const auto& inn : inns) {
    const std::string& value = FieldValue(fields, inn.code);
    if (value.empty() || !CheckInnFormat(value) || CheckInnDigits(value)) continue;
    faults.Add(inn.number, Joined({"Неверное контрольное число ИНН "_w, inn.party, " "_w, Shortened(value)}));
  }
}

// Field 22: the check digit of a УИН. Of a 20-digit one it is a fault; a 25-character one
// with letters or a wrong last digit is only a warning, since real exports carry them.
constexpr std::string_view kSomeBanksRefuse = "часть банков не принимает"_w;
void CheckUinCheckDigit(const FieldMap& fields, RuleFaults& faults) {
  const std::string& code = FieldValue(fields, "CODE");
  if (!CheckUinFormat(code)) return;
  const std::string wrongDigit = Joined({"Неверное контрольное число УИН в поле Код "_w, code});
  if (code.size() == 20 && !CheckUinDigit(code)) faults.Add(22, wrongDigit);
  if (code.size() != 25) return;
  if (!IsAllDigits(code)) faults.Warn(22, Joined({"УИН в поле Код содержит буквы: "_w, code}), kSomeBanksRefuse);
  else if (!CheckUinDigit(code)) faults.Warn(22, wrongDigit, kSomeBanksRefuse);
}

// Fields 22, 104, 105: a code of zeros only is no code; without one the field holds «0».
void CheckAllZeroCodes(const FieldMap& fields, RuleFaults& faults) {
  static constexpr struct {
    int number;
    std::string_view code;
    std::string_view name;
  } kCodes[] = {{22, "CODE", "Код (УИН)"_w}, {104, "CODBCLAS", "Код Бюджетной Классификации"_w}, {105, "CODOKATO", "Код ОКТМО"_w}};
  for (const auto& entry : kCodes) {
    const std::string& value = FieldValue(fields, entry.code);
    if (value.size() < 2 || value.find_first_not_of('0') != std::string::npos) continue;
    faults.Add(entry.number, Joined({"Поле "_w, entry.name, " не может состоять из одних нулей: без кода пишется «0»"_w}));
  }
}

// Field 22 of a budget payment: «0» at least, a УИН where the payment needs one.
void CheckBudgetPaymentCode(const FieldMap& fields, RuleFaults& faults) {
  const std::string& code = FieldValue(fields, "CODE");
  const std::string& status = FieldValue(fields, "SSTATUS");
  if (status.empty()) return;
  if (code.empty()) {
    faults.Add(22, std::string("Для платежа в бюджет заполните поле Код: УИН или «0»"_w));
    return;
  }
  if (code != "0") return;
  const std::string& payerInn = FieldValue(fields, "PLAT_INN");
  std::string_view reason;
  if (status == "13" && (payerInn.empty() || payerInn == "0")) reason = "статуса 13 без ИНН плательщика"_w;
  else if (status == "31") reason = "статуса 31"_w;
  else if (status == "33") reason = "статуса 33"_w;
  else if (FieldValue(fields, "POLU_ACC").starts_with("03212")) reason = "счета получателя 03212"_w;
  if (!reason.empty()) faults.Add(22, Joined({"Поле Код должно содержать УИН (20 или 25 знаков) для "_w, reason}));
}

// Field 24: banks take at most 210 characters of the purpose.
void CheckPurposeLength(const FieldMap& fields, RuleFaults& faults) {
  const std::size_t length = FieldValue(fields, "NDS").size();
  if (length > kPurposeLengthLimit)
    faults.Add(24, Joined({"Назначение платежа длиннее 210 символов: "_w, std::to_string(length)}));
}

// Field 108: at most 15 characters.
void CheckTaxDocumentNumber(const FieldMap& fields, RuleFaults& faults) {
  if (FieldValue(fields, "NDNAL").size() > kTaxDocumentNumberLengthLimit)
    faults.Add(108, std::string("Номер документа-основания платежа (поле 108) длиннее 15 символов"_w));
}

// Field 36 of the payment request: the number of days for the acceptance.
// The payer accepts within 5 working days unless its contract with the bank sets a shorter
// term (161-ФЗ ст. 6 ч. 7).
constexpr int kLongestAcceptanceTerm = 5;
void CheckAcceptanceTerm(const FieldMap& fields, RuleFaults& faults) {
  const std::string& days = FieldValue(fields, "SROK_AC");
  if (days.empty()) return;
  if (days.size() > 3 || !IsAllDigits(days)) {
    faults.Add(36, Joined({"Срок для акцепта должен быть числом дней, а не «"_w, Shortened(days), "»"_w}));
    return;
  }
  if (const int count = std::stoi(days); count > kLongestAcceptanceTerm)
    faults.Warn(36, Joined({"Срок для акцепта "_w, CountedNoun(static_cast<std::uint64_t>(count), kDayNoun), ": по 161-ФЗ (ст. 6, ч. 7) не более 5 рабочих дней"_w}),
                "банк может не принять"_w);
}

// The payment order's rules of today, in the order of the official field numbers.
std::size_t CheckOrderRulesOfToday(const FieldMap& fields, const CheckContext& context, CheckMessages& messages) {
  RuleFaults faults;
  CheckDocumentDate(fields, context, faults);
  CheckSumInWords(fields, faults);
  CheckSumLimit(fields, faults);
  CheckBankRequisites(fields, context, faults);
  CheckUinCheckDigit(fields, faults);
  CheckAllZeroCodes(fields, faults);
  CheckBudgetPaymentCode(fields, faults);
  CheckBudgetPayment(fields, context.singleTaxPayment, faults);
  CheckPurposeLength(fields, faults);
  CheckInnDigitsOf(fields, faults);
  if (context.singleTaxPayment) CheckSingleTaxPayment(fields, *context.singleTaxPayment, faults);
  CheckTaxDocumentNumber(fields, faults);
  return faults.AppendTo(messages);
}

std::size_t CheckRequestRulesOfToday(const FieldMap& fields, const CheckContext& context, CheckMessages& messages) {
  RuleFaults faults;
  CheckDocumentDate(fields, context, faults);
  CheckSumInWords(fields, faults);
  CheckSumLimit(fields, faults);
  CheckBankRequisites(fields, context, faults);
  CheckUinCheckDigit(fields, faults);
  CheckAllZeroCodes(fields, faults);
  CheckPurposeLength(fields, faults);
  CheckAcceptanceTerm(fields, faults);
  CheckInnDigitsOf(fields, faults);
  return faults.AppendTo(messages);
}

// The messages from `from` on: the faults first, then the warnings, each in the order found.
void FaultsFirst(CheckMessages& messages, std::size_t from) {
  std::stable_partition(messages.begin() + static_cast<std::ptrdiff_t>(from), messages.end(),
                        [](const CheckMessage& message) { return message.severity == CheckSeverity::Fault; });
}

void AppendLines(const CheckMessages& messages, ErrorList& errors) {
  for (const CheckMessage& message : messages) errors.push_back(CheckMessageLine(message));
}

ErrorList TextsOf(const CheckMessages& messages, CheckSeverity severity) {
  ErrorList texts;
  for (const CheckMessage& message : messages)
    if (message.severity == severity) texts.push_back(message.text);
  return texts;
}

}  // namespace

CheckContext ProgramCheckContext(std::string_view formId, const CheckSources& sources) {
  const BankDirectory& directory = sources.directory;
  CheckContext context;
  context.now = CurrentTime();
  context.daysAhead = sources.profile ? sources.profile->ReadInt(formId, "DaysPlus", 0) : 0;
  context.findBank = [&directory](std::string_view bik) { return directory.Find(bik); };
  context.directoryComplete = directory.IsComplete();
  context.singleTaxPayment = sources.singleTaxPayment;
  return context;
}

bool CheckPaymentOrder(const FieldMap& fields, CheckMessages& messages, const CheckContext& context) {
  static constexpr auto kAllRules = AllRuleNumbers();
  const std::size_t from = messages.size();
  std::size_t failed = CheckRequired(fields, messages);
  failed += ApplyRules(fields, kAllRules, messages);
  failed += CheckStatusConsistency(fields, messages);
  failed += CheckOrderRulesOfToday(fields, context, messages);
  FaultsFirst(messages, from);
  return failed == 0;
}

bool CheckPaymentRequest(const FieldMap& fields, CheckMessages& messages, const CheckContext& context) {
  const std::size_t from = messages.size();
  std::size_t failed = CheckRequired(fields, messages);
  failed += ApplyRules(fields, kPaymentRequestRules, messages);
  failed += CheckRequestRulesOfToday(fields, context, messages);
  FaultsFirst(messages, from);
  return failed == 0;
}

bool CheckPaymentOrder(const FieldMap& fields, ErrorList& errors, const CheckContext& context) {
  CheckMessages messages;
  const bool passed = CheckPaymentOrder(fields, messages, context);
  AppendLines(messages, errors);
  return passed;
}

bool CheckPaymentRequest(const FieldMap& fields, ErrorList& errors, const CheckContext& context) {
  CheckMessages messages;
  const bool passed = CheckPaymentRequest(fields, messages, context);
  AppendLines(messages, errors);
  return passed;
}

std::optional<bool> CheckDocumentOfForm(std::string_view formId, const FieldMap& fields, CheckMessages& messages,
                                        const CheckContext& context) {
  if (formId == kPaymentOrderId) return CheckPaymentOrder(fields, messages, context);
  if (formId == kPaymentRequestId) return CheckPaymentRequest(fields, messages, context);
  return std::nullopt;
}

CheckMessages CheckOwnRequisites(const FieldMap& requisites, const CheckContext& context) {
  FieldMap order = EmptyFieldValues(FieldsOfForm(kPaymentOrderId));
  for (const auto& [code, value] : requisites) order.insert_or_assign(code, value);
  CheckMessages all;
  CheckPaymentOrder(order, all, context);
  CheckMessages own;
  for (CheckMessage& message : all)
    if (requisites.contains(message.field)) own.push_back(std::move(message));
  return own;
}

ErrorList CheckOutcome::Faults() const { return TextsOf(messages, CheckSeverity::Fault); }
ErrorList CheckOutcome::Warnings() const { return TextsOf(messages, CheckSeverity::Warning); }
ErrorList CheckOutcome::Lines() const {
  ErrorList lines;
  AppendLines(messages, lines);
  return lines;
}

std::optional<CheckOutcome> CheckDocumentForForm(std::string_view formId, FieldMap fields,
                                                 const CheckContext& context) {
  const auto table = FieldsOfForm(formId);
  if (table.empty()) return std::nullopt;
  UpgradeDocumentFields(formId, fields);
  fields = ThroughControls(table, fields);
  if (formId == kPaymentOrderId) CompleteTaxFields(fields);
  CheckOutcome outcome;
  const auto passed = CheckDocumentOfForm(formId, fields, outcome.messages, context);
  if (!passed) return std::nullopt;
  outcome.passed = *passed;
  return outcome;
}
