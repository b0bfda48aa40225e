#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "forms/BankAccountChecks.h"
#include "forms/CheckSources.h"
#include "tests/common/CurrentDocuments.h"
#include "forms/DocumentChecks.h"
#include "core/FormIdentity.h"
#include "tests/forms/FormLogicFixture.h"
#include "forms/PayeeBankName.h"
#include "forms/SingleTaxPayment.h"
#include "tests/common/TestText.h"
#include "vocab/BankDirectory.h"

namespace {

std::vector<std::string> Utf8(const ErrorList& errors) {
  std::vector<std::string> out;
  for (const std::string& e : errors) out.push_back(U(e));
  return out;
}

// Every message as its line: a warning after «Замечание: », found by its severity.
std::vector<std::string> Utf8(const CheckMessages& messages) {
  std::vector<std::string> out;
  for (const CheckMessage& message : messages)
    out.push_back((message.severity == CheckSeverity::Warning ? "Замечание: " : "") + U(message.text));
  return out;
}

using Messages = std::vector<std::string>;

// The rules run against a fixed day and, unless a test says otherwise, without a directory.
class DocumentChecks : public FormLogicTest {
 protected:
  DocumentChecks() { SetToday(17, 12, 2026); }

  CheckContext Context() const {
    CheckContext context;
    context.now = CurrentTime();
    context.daysAhead = daysAhead_;
    if (!banks_.empty())
      context.findBank = [this](std::string_view bik) -> std::optional<BankRecord> {
        const auto found = banks_.find(std::string(bik));
        if (found == banks_.end()) return std::nullopt;
        return found->second;
      };
    context.directoryComplete = complete_;
    context.singleTaxPayment = &singleTaxPayment_;
    return context;
  }

  Messages OrderMessages(const FieldMap& fields) const {
    CheckMessages messages;
    const bool passed = CheckPaymentOrder(fields, messages, Context());
    EXPECT_EQ(passed, !HasFault(messages));
    return Utf8(messages);
  }
  Messages RequestMessages(const FieldMap& fields) const {
    CheckMessages messages;
    const bool passed = CheckPaymentRequest(fields, messages, Context());
    EXPECT_EQ(passed, !HasFault(messages));
    return Utf8(messages);
  }

  int daysAhead_ = 0;
  std::map<std::string, BankRecord> banks_;
  bool complete_ = false;
  SingleTaxPaymentRules singleTaxPayment_ = SingleTaxPaymentRulesOf2026();
};

TEST_F(DocumentChecks, PassCorrectDocumentsOfToday) {
  EXPECT_EQ(OrderMessages(CorrectOrder("16.12.2026")), Messages{});
  EXPECT_EQ(OrderMessages(CorrectTaxOrder("16.12.2026")), Messages{});
  EXPECT_EQ(OrderMessages(CorrectSingleTaxPayment("16.12.2026")), Messages{});
  EXPECT_EQ(OrderMessages(CorrectTreasuryPayment("16.12.2026")), Messages{});
  EXPECT_EQ(RequestMessages(CorrectRequest("16.12.2026")), Messages{});
}

constexpr CheckSeverity kFault = CheckSeverity::Fault;
constexpr CheckSeverity kWarning = CheckSeverity::Warning;

struct RuleCase {
  const char* code;
  const char* failing;  // UTF-8
  const char* passing;  // UTF-8
  const char* message;  // UTF-8
  CheckSeverity severity = kFault;
};

// The line a case's message makes in the list.
std::string Line(const char* message, CheckSeverity severity) {
  return (severity == kWarning ? std::string("Замечание: ") : std::string()) + message;
}

// One field changed in a correct tax payment order: the value that fails with its message,
// and one that passes.
const RuleCase kOrderCases[] = {
    // The rules that stand as they were, with their messages.
    {"DOC_DATE", "31.04.2026", "16.12.2026", "Некорректная Дата платежа"},
    {"PLAT_INN", "77010000011", "7725088527", "Неверный формат ИНН Плательщика"},
    {"PLAT_INN", "0012345678", "0", "Неверный формат ИНН Плательщика"},
    {"POLU_INN", "690100000A", "12345", "Неверный формат ИНН Получателя"},
    {"PLAT_KPP", "77010100", "770101001", "Неверный формат КПП Плательщика"},
    {"POLU_KPP", "7736ab001", "7736AB001", "Неверный формат КПП Получателя"},
    {"PLAT_ACC", "4070281093812006199", "40702810938120061991", "Неверный формат Счета Плательщика"},
    {"POLU_ACC", "407068109000000643811", "40706810900000064381", "Неверный формат Счета Получателя"},
    {"PLAT_ACC", "40702840500000000001", "40702810938120061991", "Неверный код валюты Счета Плательщика"},
    {"NAZN_PL", "6", "1", "Неверный формат поля Назначение платежа"},
    {"CODE", " 1", "0", "Неверный формат поля Код"},
    {"CODE", "123", "18203702140083959124", "Неверный формат поля Код"},
    {"SROK", "30.02.2026", "", "Некорректная Дата в поле Срок платежа"},
    {"CODBCLAS", "1821010201001100011", "18210102010011000110", "Неверный формат поля Код Бюджетной Классификации"},
    {"NALPLAT", "тп", "ТП", "Недопустимое значение поля Основание Налогового Платежа"},
    {"DDNAL", "31.04.2026", "0", "Некорректная Дата налогового платежа"},
    // The rules of today in place of those of 2003.
    {"SSTATUS", "09", "03", "Статус плательщика «09» не предусмотрен"},
    {"SSTATUS", "12", "15", "Статус плательщика «12» не предусмотрен"},
    {"SSTATUS", "1", "08", "Статус плательщика «1» не предусмотрен"},
    {"SSTATUS", "00", "19", "Статус плательщика «00» не предусмотрен"},
    {"OCHER", "6", "5", "Очередность платежа должна лежать в диапазоне от 1 до 5"},
    {"OCHER", "06", "05", "Очередность платежа должна лежать в диапазоне от 1 до 5"},
    {"OCHER", "0", "", "Очередность платежа должна лежать в диапазоне от 1 до 5"},
    {"CODOKATO", "4528656", "45286560000", "Неверный формат поля Код ОКТМО"},
    {"CODOKATO", "452865600", "45286560", "Неверный формат поля Код ОКТМО"},
    {"NALPLAT", "ТР", "ЗД", "Недопустимое значение поля Основание Налогового Платежа"},
    {"NALPLAT", "АП", "0", "Недопустимое значение поля Основание Налогового Платежа"},
    {"NALPER", "МС.13.2026", "0", "Недопустимое значение поля Налоговый Период"},
    {"NALPER", "Д1.12.2026", "15.12.2026", "Недопустимое значение поля Налоговый Период"},
    {"NALPER", "ГД.01.2026", "10702000", "Недопустимое значение поля Налоговый Период"},
    // New rules, in the order of the field numbers.
    {"DOC_DATE", "06.12.2026", "07.12.2026",
     "Дата документа 06.12.2026 старше 10 дней: документ действителен 10 календарных дней после дня составления"},
    {"DOC_DATE", "18.12.2026", "17.12.2026", "Дата документа 18.12.2026 позже 17.12.2026"},
    {"SUM_TEXT", "Одна тысяча рублей 00 копеек", "одна  тысяча ДВЕСТИ рублей 00 копеек",
     "Сумма прописью не соответствует сумме цифрами"},
    {"PLAT_ACC", "40702810938120061992", "40702810938120061991",
     "Неверный контрольный ключ Счета Плательщика 40702810938120061992 для БИК 044525225"},
    {"BPLT_BIC", "04452522", "044525225", "Неверный формат БИК банка плательщика: 04452522"},
    {"BPLT_ACC", "30101810400000000226", "30101810400000000225",
     "Неверный контрольный ключ корр. счета банка плательщика 30101810400000000226 для БИК 044525225"},
    {"BPLT_ACC", "3010181040000000022", "30101810400000000225", "Неверный формат корр. счета банка плательщика"},
    {"POLU_ACC", "40706810900000064382", "40706810900000064381",
     "Неверный контрольный ключ Счета Получателя 40706810900000064382 для БИК 044525555"},
    {"CODE", "18203702140083959125", "18810177170124069863",
     "Неверное контрольное число УИН в поле Код 18203702140083959125"},
    {"CODE", "", "4243303524864000000000120", "Для платежа в бюджет заполните поле Код: УИН или «0»"},
    {"NDS", "Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. "
            "Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету",
     "Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. "
     "Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по",
     "Назначение платежа длиннее 210 символов: 215"},
    {"PLAT_INN", "7707083894", "7707083893", "Неверное контрольное число ИНН Плательщика 7707083894"},
    {"POLU_INN", "123456789037", "123456789047", "Неверное контрольное число ИНН Получателя 123456789037"},
    {"NDNAL", "ТР00000000000001", "ТР0000000000001",
     "Номер документа-основания платежа (поле 108) длиннее 15 символов"},
    // No code of zeros only, no number beginning with «00».
    {"CODE", "00000000000000000000", "0", "Поле Код (УИН) не может состоять из одних нулей: без кода пишется «0»"},
    {"CODE", "0000000000000000000000000", "0", "Поле Код (УИН) не может состоять из одних нулей: без кода пишется «0»"},
    {"CODBCLAS", "00000000000000000000", "0",
     "Поле Код Бюджетной Классификации не может состоять из одних нулей: без кода пишется «0»"},
    {"CODOKATO", "00000000", "0", "Поле Код ОКТМО не может состоять из одних нулей: без кода пишется «0»"},
    {"CODOKATO", "00000000000", "45382000000", "Поле Код ОКТМО не может состоять из одних нулей: без кода пишется «0»"},
    {"PLAT_INN", "00123", "12345", "Неверный формат ИНН Плательщика"},
    {"POLU_INN", "001234567890", "500100732259", "Неверный формат ИНН Получателя"},
    {"PLAT_KPP", "007701001", "770101001", "Неверный формат КПП Плательщика"},
    {"POLU_KPP", "000000000", "772501001", "Неверный формат КПП Получателя"},
    // Digits 3-4 of an INN are an index of the tax service since 2026, not read as an office.
    {"PLAT_INN", "7799000001", "7799000005", "Неверное контрольное число ИНН Плательщика 7799000001"},
    // A 25-character УИН: letters or a wrong check digit only warn; real exports carry them.
    {"CODE", "0316186910000000000000015", "0316186910000000000000014",
     "Неверное контрольное число УИН в поле Код 0316186910000000000000015 (часть банков не принимает)", kWarning},
    {"CODE", "424330352486400000000ЛС12", "4243303524864000000000120",
     "УИН в поле Код содержит буквы: 424330352486400000000ЛС12 (часть банков не принимает)", kWarning},
    // A VAT rate written in the purpose is never judged: 20 % is right for an earlier shipment.
    {"NDS", "Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. "
            "Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету 15. Оплата по счету",
     "Оплата по счету 15 за поставку 10.12.2025 В т.ч. НДС 20% - 200 рублей 00 копеек.",
     "Назначение платежа длиннее 210 символов: 215"},
};

// Each case changes one field of `base`: the failing value gives exactly its message, the
// passing one none.
template <typename MessagesOf>
void ExpectEachRule(std::span<const RuleCase> cases, const FieldMap& base, MessagesOf messagesOf) {
  for (const RuleCase& c : cases) {
    FieldMap fields = base;
    fields[c.code] = W(c.failing);
    EXPECT_EQ(messagesOf(fields), Messages{Line(c.message, c.severity)}) << c.code << " = " << c.failing;
    fields[c.code] = W(c.passing);
    EXPECT_EQ(messagesOf(fields), Messages{}) << c.code << " = " << c.passing;
  }
}

TEST_F(DocumentChecks, OfThePaymentOrderGiveEachRuleItsMessageOnlyWhenItFails) {
  ExpectEachRule(kOrderCases, CorrectTaxOrder("16.12.2026"), [this](const FieldMap& f) { return OrderMessages(f); });
}

TEST_F(DocumentChecks, OfThePaymentRequestApplyTheRulesOfItsFields) {
  const RuleCase cases[] = {
      {"DOC_DATE", "31.04.2026", "16.12.2026", "Некорректная Дата платежа"},
      {"PLAT_KPP", "77010100", "0", "Неверный формат КПП Плательщика"},
      {"POLU_KPP", "7736ab001", "773601001", "Неверный формат КПП Получателя"},
      {"PLAT_ACC", "40702840500000000001", "40702810938120061991", "Неверный код валюты Счета Плательщика"},
      {"OCHER", "6", "3", "Очередность платежа должна лежать в диапазоне от 1 до 5"},
      {"SUM_TEXT", "Сорок восемь тысяч семьсот тридцать рублей 50 копеек", "сорок восемь тысяч семьсот тридцать рублей 05 копеек",
       "Сумма прописью не соответствует сумме цифрами"},
      {"POLU_ACC", "40706810900000064382", "40706810900000064381",
       "Неверный контрольный ключ Счета Получателя 40706810900000064382 для БИК 044525555"},
      {"SROK_AC", "05.03.2026", "5", "Срок для акцепта должен быть числом дней, а не «05.03.2026»"},
      {"SROK_AC", "6", "5", "Срок для акцепта 6 дней: по 161-ФЗ (ст. 6, ч. 7) не более 5 рабочих дней (банк может не принять)",
       kWarning},
      {"SROK_AC", "021", "5", "Срок для акцепта 21 день: по 161-ФЗ (ст. 6, ч. 7) не более 5 рабочих дней (банк может не принять)",
       kWarning},
      {"SROK_AC", "22", "5", "Срок для акцепта 22 дня: по 161-ФЗ (ст. 6, ч. 7) не более 5 рабочих дней (банк может не принять)",
       kWarning},
      {"CODE", "18203702140083959125", "0", "Неверное контрольное число УИН в поле Код 18203702140083959125"},
      {"PLAT_INN", "7707083894", "7707083893", "Неверное контрольное число ИНН Плательщика 7707083894"},
  };
  ExpectEachRule(cases, CorrectRequest("16.12.2026"), [this](const FieldMap& f) { return RequestMessages(f); });
  // The request has no tax fields: none of their rules reach it.
  FieldMap fields = CorrectRequest("16.12.2026");
  fields["CODBCLAS"] = "1";
  fields["NALPER"] = "МС.13.2026";
  EXPECT_EQ(RequestMessages(fields), Messages{});
}

TEST_F(DocumentChecks, DateADocumentUpToTheDaysTheProgramItselfDatesAhead) {
  FieldMap fields = CorrectOrder("19.12.2026");
  EXPECT_EQ(OrderMessages(fields), Messages{"Дата документа 19.12.2026 позже 17.12.2026"});
  daysAhead_ = 2;
  EXPECT_EQ(OrderMessages(fields), Messages{});
  fields["DOC_DATE"] = "20.12.2026";
  EXPECT_EQ(OrderMessages(fields), Messages{"Дата документа 20.12.2026 позже 19.12.2026"});
}

// The program's checks date ahead by DaysPlus of the form's own section of the profile they
// are given, and by nothing without one.
TEST_F(DocumentChecks, TheProgramsContextTakesTheDaysAheadFromTheProfileItIsGiven) {
  const BankDirectory noDirectory;
  ASSERT_TRUE(profile_.WriteInt(kPaymentOrderId, "DaysPlus", 5));
  ASSERT_TRUE(profile_.WriteInt(kPaymentRequestId, "DaysPlus", 2));
  EXPECT_EQ(ProgramCheckContext(kPaymentOrderId, {noDirectory, nullptr, &profile_}).daysAhead, 5);
  EXPECT_EQ(ProgramCheckContext(kPaymentRequestId, {noDirectory, nullptr, &profile_}).daysAhead, 2);
  EXPECT_EQ(ProgramCheckContext(kPaymentOrderId, {noDirectory}).daysAhead, 0);
  ErrorList errors;
  EXPECT_TRUE(CheckPaymentOrder(CorrectOrder("22.12.2026"), errors,
                                ProgramCheckContext(kPaymentOrderId, {noDirectory, nullptr, &profile_})))
      << U(errors.empty() ? std::string() : errors.front());
}

TEST_F(DocumentChecks, WantAUinWhereThePaymentNeedsOne) {
  const struct {
    const char* status;
    const char* payerInn;
    const char* payeeAccount;
    const char* reason;  // empty: "0" is enough
  } cases[] = {
      {"01", "7707083893", "03100643000000018500", ""},
      {"13", "500100732259", "03100643000000018500", ""},
      {"13", "0", "03100643000000018500", "статуса 13 без ИНН плательщика"},
      {"31", "7707083893", "03212643000000017300", "статуса 31"},
      {"33", "7707083893", "03100643000000017300", "статуса 33"},
      {"08", "7707083893", "03212643000000017300", "счета получателя 03212"},
  };
  // Status 33 itself is a warning whatever the code.
  const std::string status33 =
      "Замечание: Статус плательщика «33» принимается не всеми банками (значение статуса не опубликовано)";
  for (const auto& c : cases) {
    FieldMap fields = CorrectTreasuryPayment("16.12.2026");
    fields["SSTATUS"] = c.status;
    fields["PLAT_INN"] = c.payerInn;
    if (std::string(c.payerInn).size() != 10) fields["PLAT_KPP"] = "0";
    fields["POLU_ACC"] = c.payeeAccount;
    fields["CODE"] = "0";
    Messages expected = *c.reason ? Messages{std::string("Поле Код должно содержать УИН (20 или 25 знаков) для ") +
                                             c.reason}
                                  : Messages{};
    Messages withUin;
    if (std::string(c.status) == "33") {
      expected.push_back(status33);
      withUin.push_back(status33);
    }
    EXPECT_EQ(OrderMessages(fields), expected) << c.status << " " << c.payerInn;
    fields["CODE"] = "18810177170124069863";
    EXPECT_EQ(OrderMessages(fields), withUin) << c.status << " with a УИН";
  }
}

TEST_F(DocumentChecks, WantTheSingleTaxPaymentsZerosAndTheTreasurysRequisites) {
  // The document's day (the check runs the day after): 58н from 01.04.2026, 107н before it;
  // the payee KPP 770801001 until 2026. An empty message: none.
  const struct {
    int day, month, year;
    const char* code;
    const char* value;
    const char* message;
    CheckSeverity severity = kFault;
  } cases[] = {
      {16, 12, 2026, "SSTATUS", "02", "Единый налоговый платеж: статус плательщика «02» не применяется"},
      {16, 12, 2026, "PLAT_KPP", "773601001",
       "Единый налоговый платеж: поле «КПП плательщика» должно быть «0», в документе «773601001» (по 58н должно быть 0)",
       kWarning},
      {16, 3, 2026, "PLAT_KPP", "773601001", ""},
      {16, 12, 2026, "POLU_KPP", "770801001",
       "Единый налоговый платеж: поле «КПП получателя» должно быть «770701001», в документе «770801001»"},
      {16, 1, 2026, "POLU_KPP", "770801001",
       "Единый налоговый платеж: поле «КПП получателя» должно быть «770701001», в документе «770801001»"},
      {16, 12, 2025, "POLU_KPP", "770801001", ""},
      {16, 12, 2026, "POLU_INN", "7707083893",
       "Единый налоговый платеж: поле «ИНН получателя» должно быть «7727406020», в документе «7707083893»"},
      {16, 12, 2026, "CODOKATO", "45000000",
       "Единый налоговый платеж: поле «Код ОКТМО» должно быть «0», в документе «45000000» (по 58н должно быть 0)",
       kWarning},
      {16, 12, 2026, "NALPER", "МС.11.2026",
       "Единый налоговый платеж: поле «Налоговый период» должно быть «0», в документе «МС.11.2026»"},
  };
  for (const auto& c : cases) {
    SetToday(c.day + 1, c.month, c.year);
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", c.day, c.month, c.year);
    FieldMap fields = CorrectSingleTaxPayment(date);
    fields[c.code] = W(c.value);
    EXPECT_EQ(OrderMessages(fields), *c.message ? Messages{Line(c.message, c.severity)} : Messages{})
        << c.code << " on " << date;
  }
  SetToday(17, 12, 2026);
  // Status 13 (an individual) pays it too.
  FieldMap fields = CorrectSingleTaxPayment("16.12.2026");
  fields["SSTATUS"] = "13";
  fields["PLAT_INN"] = "500100732259";
  EXPECT_EQ(OrderMessages(fields), Messages{});
}

// The payees a budget payment is told by: the tax service's single account, the customs',
// an account of enforcement proceedings, another treasury account, no budget payee.
enum class Payee { TaxService, Customs, Enforcement, OtherBudget, NotBudget };

FieldMap BudgetPaymentTo(Payee payee, const std::string& date) {
  if (payee == Payee::NotBudget) return CorrectTaxOrder(date);
  FieldMap fields = CorrectTreasuryPayment(date);
  switch (payee) {
    case Payee::TaxService:
      fields["SSTATUS"] = "01";
      fields["CODBCLAS"] = "18210803010011050110";  // a state duty: not the single tax payment
      fields["POLU_ACC"] = "03100643000000018500";
      fields["POLU_INN"] = "7727406020";
      fields["POLU_KPP"] = "770701001";
      fields["POLU_NAME"] = W("Казначейство России (ФНС России)");
      fields["BPOL_BIC"] = "017003983";
      fields["BPOL_ACC"] = "40102810445370000059";
      break;
    case Payee::Customs:
      fields["SSTATUS"] = "06";
      fields["CODBCLAS"] = "15310102010011000110";
      fields["POLU_ACC"] = "03100643000000019502";
      fields["POLU_INN"] = "7730176610";
      fields["POLU_KPP"] = "773001001";
      fields["POLU_NAME"] = W("МОУ ФК (ФТС России)");
      fields["BPOL_BIC"] = "024501901";
      fields["BPOL_ACC"] = "40102810045370000002";
      fields["NALPER"] = "10702000";
      break;
    case Payee::Enforcement:
      fields["SSTATUS"] = "31";
      fields["POLU_ACC"] = "03212643000000017300";
      fields["CODE"] = "18810177170124069863";
      break;
    default:
      break;
  }
  return fields;
}

// The payer status bound to the payee and the fields by payee and payer: under 58н for
// documents dated from 01.04.2026, under 107н as amended before it. Each case changes a
// correct document to one payee; an empty message: none.
TEST_F(DocumentChecks, JudgeBudgetPaymentsByTheirPayeeAndTheRulesOfTheirDate) {
  const struct {
    const char* date;
    Payee payee;
    std::vector<std::pair<const char*, const char*>> changes;
    const char* message;
    CheckSeverity severity = kFault;
  } cases[] = {
      // 58н: statuses bound to the payee.
      {"16.12.2026", Payee::TaxService, {}, ""},
      {"16.12.2026", Payee::TaxService, {{"SSTATUS", "13"}, {"PLAT_INN", "500100732259"}, {"PLAT_KPP", "0"}}, ""},
      {"16.12.2026", Payee::Customs, {}, ""},
      {"16.12.2026", Payee::Customs, {{"SSTATUS", "34"}}, ""},
      {"16.12.2026", Payee::Enforcement, {}, ""},
      {"16.12.2026", Payee::OtherBudget, {}, ""},
      {"16.12.2026", Payee::NotBudget, {}, ""},
      {"16.12.2026", Payee::TaxService, {{"SSTATUS", "08"}},
       "Статус плательщика «08» не применяется для платежей на счета ФНС и таможенных органов"},
      {"16.12.2026", Payee::Customs, {{"SSTATUS", "24"}},
       "Статус плательщика «24» не применяется для платежей на счета ФНС и таможенных органов"},
      {"16.12.2026", Payee::OtherBudget, {{"SSTATUS", "01"}},
       "Статус плательщика «01» допустим только для платежей на счет ФНС 03100643000000018500"},
      {"16.12.2026", Payee::Customs, {{"SSTATUS", "13"}},
       "Статус плательщика «13» допустим только для платежей на счет ФНС 03100643000000018500"},
      {"16.12.2026", Payee::OtherBudget, {{"SSTATUS", "06"}},
       "Статус плательщика «06» допустим только для таможенных платежей (счет 03100643000000019502)"},
      {"16.12.2026", Payee::TaxService, {{"SSTATUS", "34"}},
       "Статус плательщика «34» допустим только для таможенных платежей (счет 03100643000000019502)"},
      {"16.12.2026", Payee::OtherBudget, {{"SSTATUS", "31"}, {"CODE", "18810177170124069863"}},
       "Статус плательщика «31» допустим только для счета получателя 03212"},
      {"16.12.2026", Payee::OtherBudget, {{"SSTATUS", "20"}},
       "Статус плательщика «20» не предусмотрен с 01.04.2026 (приказ 58н)"},
      {"16.12.2026", Payee::OtherBudget, {{"SSTATUS", "14"}},
       "Статус плательщика «14» не предусмотрен с 01.04.2026 (приказ 58н)"},
      {"16.12.2026", Payee::OtherBudget, {{"SSTATUS", "32"}},
       "Статус плательщика «32» принимается не всеми банками (значение статуса не опубликовано)", kWarning},
      // 58н: fields 106-109 of the tax service «0»; a tax period elsewhere only warns.
      {"16.12.2026", Payee::TaxService, {{"NALPER", "МС.11.2026"}},
       "Платеж на счет ФНС: поле «Налоговый период» должно быть «0», в документе «МС.11.2026»"},
      {"16.12.2026", Payee::TaxService, {{"NALPLAT", "ТП"}},
       "Платеж на счет ФНС: поле «Основание налогового платежа» должно быть «0», в документе «ТП»"},
      {"16.12.2026", Payee::TaxService, {{"NDNAL", "ТР0000000000001"}},
       "Платеж на счет ФНС: поле «Номер налогового документа» должно быть «0», в документе «ТР0000000000001»"},
      {"16.12.2026", Payee::TaxService, {{"DDNAL", "01.12.2026"}},
       "Платеж на счет ФНС: поле «Дата налогового периода» должно быть «0», в документе «01.12.2026»"},
      {"16.12.2026", Payee::OtherBudget, {{"NALPER", "МС.11.2026"}},
       "Налоговый период «МС.11.2026» в поле 107: по 58н указывается «0» или код таможенного органа (часть банков не "
       "принимает)",
       kWarning},
      {"16.12.2026", Payee::Customs, {{"NALPLAT", "ПР"}}, ""},
      {"16.12.2026", Payee::TaxService, {{"POLU_KPP", "770801001"}},
       "КПП получателя 770801001 заменен на 770701001 с 05.12.2025"},
      // 58н: the payer's KPP and an entrepreneur's name.
      {"16.12.2026", Payee::OtherBudget, {{"PLAT_KPP", "0"}},
       "КПП плательщика-организации в платеже в бюджет должен быть указан"},
      {"16.12.2026", Payee::OtherBudget, {{"PLAT_INN", "12345"}, {"PLAT_KPP", "0"}},
       "КПП плательщика-организации в платеже в бюджет должен быть указан"},
      {"16.12.2026", Payee::TaxService, {{"PLAT_KPP", "0"}},
       "КПП плательщика-организации в платеже в бюджет должен быть указан (часть банков не принимает)", kWarning},
      {"16.12.2026", Payee::OtherBudget, {{"PLAT_INN", "500100732259"}},
       "КПП плательщика с ИНН из 12 цифр (физическое лицо, ИП) должен быть «0», в документе «773601001»"},
      {"16.12.2026", Payee::OtherBudget,
       {{"PLAT_INN", "500100732259"}, {"PLAT_KPP", "0"}, {"PLAT_ACC", "40802810838120061991"}, {"PLAT_NAME", "Иванов Иван Иванович"}},
       "Плательщик - индивидуальный предприниматель: после Ф. И. О. указывается «(ИП)» (по 58н)", kWarning},
      {"16.12.2026", Payee::OtherBudget,
       {{"PLAT_INN", "500100732259"}, {"PLAT_KPP", "0"}, {"PLAT_ACC", "40802810838120061991"},
        {"PLAT_NAME", "Иванов Иван Иванович (ИП)"}},
       ""},
      // 107н as amended, for documents dated before 01.04.2026: none of that.
      {"16.03.2026", Payee::OtherBudget, {{"SSTATUS", "01"}}, ""},
      {"16.03.2026", Payee::OtherBudget, {{"SSTATUS", "20"}}, ""},
      {"16.03.2026", Payee::OtherBudget, {{"SSTATUS", "32"}},
       "Статус плательщика «32» не предусмотрен до 01.04.2026 (приказ 107н)"},
      {"16.03.2026", Payee::TaxService, {{"NALPLAT", "ТП"}, {"NALPER", "МС.02.2026"}}, ""},
      {"16.03.2026", Payee::OtherBudget, {{"PLAT_KPP", "0"}}, ""},
      {"16.03.2026", Payee::Customs, {{"NALPLAT", "ПР"}}, "Недопустимое значение поля Основание Налогового Платежа"},
      {"16.03.2026", Payee::TaxService, {{"POLU_KPP", "770801001"}},
       "КПП получателя 770801001 заменен на 770701001 с 05.12.2025"},
  };
  for (const auto& c : cases) {
    const std::string date = c.date;
    SetToday(std::stoi(date.substr(0, 2)) + 1, std::stoi(date.substr(3, 2)), std::stoi(date.substr(6)));
    FieldMap fields = BudgetPaymentTo(c.payee, date);
    std::string changed;
    for (const auto& [code, value] : c.changes) {
      fields[code] = W(value);
      changed += std::string(" ") + code + "=" + value;
    }
    EXPECT_EQ(OrderMessages(fields), *c.message ? Messages{Line(c.message, c.severity)} : Messages{})
        << date << " payee " << static_cast<int>(c.payee) << changed;
  }
}

// The shipped templates of tax payments, filled by a payer their status fits, pass under 58н:
// to the tax service's account fields 106-109 say «0» whatever the KBK.
TEST_F(DocumentChecks, PassTheShippedTaxTemplatesFilledInToday) {
  const std::filesystem::path folder = std::filesystem::path(VYR_TEST_DATA_DIR) / ".." / "resources" / "templates" / "Налоги";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".kyd") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    FieldMap fields = CorrectOrder("16.12.2026");
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const auto tab = line.find('\t');
      if (tab == std::string::npos || tab + 1 == line.size() || line.starts_with("ID\t")) continue;
      const std::string code = line.substr(0, tab);
      if (code == "NDOC" || code == "DOC_DATE") continue;
      fields[code] = line.substr(tab + 1);
    }
    if (FieldValue(fields, "SSTATUS") == "13") {
      fields["PLAT_INN"] = "500100732259";
      fields["PLAT_KPP"] = "0";
    }
    const auto outcome = CheckDocumentForForm(kPaymentOrderId, fields, Context());
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(Utf8(outcome->messages), Messages{}) << entry.path().filename();
    ++checked;
  }
  EXPECT_EQ(checked, 2);
}

BankRecord Bank(std::string bik, std::string type, std::vector<BankAccount> accounts) {
  BankRecord bank;
  bank.bik = std::move(bik);
  bank.participantType = std::move(type);
  bank.accounts = std::move(accounts);
  return bank;
}

TEST_F(DocumentChecks, CompareCorrespondentAccountsWithTheDirectory) {
  banks_["044525225"] = Bank("044525225", "20", {{"30101810400000000225", "CRSA", "044525000", {}, false, {}}});
  banks_["017003983"] = Bank("017003983", "52", {{"40102810445370000059", "UTRA", "041703001", {}, false, {}},
                                                  {"40102810545370000003", "UTRA", "041703001", {}, false, {}}});
  EXPECT_EQ(OrderMessages(CorrectSingleTaxPayment("16.12.2026")), Messages{});

  FieldMap fields = CorrectOrder("16.12.2026");
  fields["BPLT_ACC"] = "30101810700000001225";  // keyed right, but not the bank's
  EXPECT_EQ(OrderMessages(fields), Messages{"Корр. счет банка плательщика 30101810700000001225 не является счетом "
                                            "банка с БИК 044525225 по справочнику"});

  // A BIK the directory lacks: a fault only when the directory is complete.
  fields = CorrectOrder("16.12.2026");
  EXPECT_EQ(OrderMessages(fields), Messages{});
  complete_ = true;
  EXPECT_EQ(OrderMessages(fields), Messages{"БИК банка получателя 044525555 не найден в справочнике БИК"});
}

// A treasury office's bank is named by the Bank of Russia unit holding its ЕКС, «//», the
// office and its place; an older name is taken by banks, so it only warns, naming the new one.
TEST_F(DocumentChecks, WarnOfATreasuryOfficesBankNamedOtherwiseThanTheDirectoryDoes) {
  BankRecord office = Bank("017003983", "52", {{"40102810445370000059", "UTRA", "047003001", {}, false, {}}});
  office.name = W("УФК по Тульской области");
  office.placeType = W("г");
  office.place = W("Тула");
  banks_["017003983"] = office;
  FieldMap fields = CorrectSingleTaxPayment("16.12.2026");
  fields["BPOL_NAME"] = W("ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области г. Тула");
  EXPECT_EQ(OrderMessages(fields), Messages{}) << "the directory does not name the holding unit";

  BankRecord unit = Bank("047003001", "40", {});
  unit.name = W("ОКЦ № 7 ГУ Банка России по ЦФО");
  banks_["047003001"] = unit;
  const std::string wanted = "ОКЦ № 7 ГУ Банка России по ЦФО//УФК по Тульской области, г Тула";
  EXPECT_EQ(OrderMessages(fields), Messages{"Замечание: Наименование банка получателя по справочнику БИК: «" + wanted +
                                            "» (форма Казначейства с 27.10.2025)"});
  EXPECT_EQ(U(SuggestedPayeeBankName(fields, Context().findBank).value_or("")), wanted);
  for (const char* same : {"ОКЦ № 7 ГУ Банка России по ЦФО//УФК по Тульской области, г Тула",
                           "ОКЦ № 7 ГУ БАНКА РОССИИ ПО ЦФО//УФК ПО ТУЛЬСКОЙ ОБЛАСТИ,  г ТУЛА "}) {
    fields["BPOL_NAME"] = W(same);
    EXPECT_EQ(OrderMessages(fields), Messages{}) << same;
  }
  // A bank that is no treasury office is named as the directory names it, with no message.
  EXPECT_FALSE(TreasuryOfficeBankName(Bank("044525225", "20", {{"30101810400000000225", "CRSA", "044525000", {}, false, {}}}),
                                      "", Context().findBank));
}

TEST_F(DocumentChecks, KeyAClientAccountOfTheBankOfRussiaByTheUnitThatHoldsIt) {
  // A client of the Bank of Russia: its own BIK, its account held at 044525000.
  FieldMap fields = CorrectOrder("16.12.2026");
  fields["BPOL_BIC"] = "200000390";
  fields["BPOL_ACC"] = "";
  fields["POLU_ACC"] = "40106810845250000023";
  const Messages wrongKey{"Неверный контрольный ключ Счета Получателя 40106810845250000023 для БИК 200000390"};
  EXPECT_EQ(OrderMessages(fields), wrongKey);
  banks_["200000390"] = Bank("200000390", "99", {{"40106810845250000023", "BANA", "044525000", {}, false, {}}});
  EXPECT_EQ(OrderMessages(fields), Messages{});
}

// Accounts and BIKs of public files with the result their key gives (the project's research:
// samples/checks/values_from_public_sources.csv). Treasury accounts 03... carry no key.
TEST_F(DocumentChecks, KeyRealAccountsAsTheirBanksDo) {
  const struct {
    bool correspondent;
    const char* account;
    const char* bik;
    bool keyed;
  } values[] = {
      {false, "40702810942020002415", "042202603", true},  {true, "30101810900000000603", "042202603", true},
      {false, "03100643000000015400", "015402901", true},  {true, "40102810545370000046", "015402901", true},
      {false, "03100643000000012100", "010702101", true},  {true, "40102810345370000013", "010702101", true},
      {false, "03100643000000013400", "012520101", true},  {true, "40102810145370000026", "012520101", true},
      {false, "03100643000000016900", "017501500", true},  {true, "40102810645370000062", "017501500", true},
      {false, "03100643000000017200", "014030106", true},  {true, "40102810945370000005", "014030106", true},
      {false, "40821810462000000144", "049205603", true},  {true, "30101810600000000603", "049205603", true},
      {false, "40706810900000064381", "044525555", true},  {true, "30101810400000000555", "044525555", true},
      {false, "40702810938120061991", "044525225", true},  {true, "30101810400000000225", "044525225", true},
      {false, "40822810400000000006", "044525232", true},  {true, "30101810600000000232", "044525232", true},
      {false, "40101810400000010002", "046015001", true},  {false, "40817810352091093384", "046015602", true},
      {true, "30101810600000000602", "046015602", true},   {false, "40702810400000004583", "046015804", true},
      {true, "30101810000000000804", "046015804", true},   {false, "40101810600000010102", "044583001", true},
      {false, "40703810990200000032", "044030790", true},  {true, "30101810900000000790", "044030790", true},
      {false, "40702810138250123017", "044525225", true},  {false, "40702810000000077777", "044525411", false},
      {true, "30101810145250000411", "044525411", true},   {true, "30101810100000000716", "044525716", true},
  };
  for (const auto& v : values) {
    FieldMap fields;
    fields["BPLT_BIC"] = v.bik;
    fields[v.correspondent ? "BPLT_ACC" : "PLAT_ACC"] = v.account;
    RuleFaults faults;
    CheckBankRequisites(fields, Context(), faults);
    ErrorList errors;
    faults.AppendTo(errors);
    EXPECT_EQ(errors.empty(), v.keyed) << v.account << " " << v.bik << (errors.empty() ? "" : ": " + U(errors.front()));
  }
}

TEST_F(DocumentChecks, WantAllTaxFieldsWithAStatusAndNoneWithout) {
  const std::string filled =
      "Если поле статус заполнено, то поля КБК, ОКТМО, Основ. налогового платежа, Налоговый период, "
      "Номер налог. док-та, Дата налог. док-та должны быть заполнены";
  const std::string empty =
      "Если поле статус пусто, то поля КБК, ОКТМО, Основ. налогового платежа, Налоговый период, "
      "Номер налог. док-та, Дата налог. док-та должны быть пусты";
  for (const char* code : {"CODBCLAS", "CODOKATO", "NALPLAT", "NALPER", "NDNAL", "DDNAL"}) {
    FieldMap fields = CorrectTaxOrder("16.12.2026");
    fields[code] = "";
    EXPECT_EQ(OrderMessages(fields), Messages{filled}) << code;
    fields = CorrectOrder("16.12.2026");
    fields[code] = "0";
    EXPECT_EQ(OrderMessages(fields), Messages{empty}) << code;
  }
  // Field 110 takes no part any more: an older document's "0" there is no fault.
  FieldMap fields = CorrectOrder("16.12.2026");
  fields["TYPNAL"] = "0";
  EXPECT_EQ(OrderMessages(fields), Messages{});
}

TEST_F(DocumentChecks, ListFaultsRequiredFirstThenTheOldRulesThenTheNewByFieldNumber) {
  FieldMap fields = CorrectOrder("16.12.2026");
  fields["PLAT_INN"] = "7707083894";          // field 60, new
  fields["DOC_DATE"] = "01.12.2026";          // field 4, new
  fields["CODBCLAS"] = "0";                   // status rule
  fields["OCHER"] = "7";                      // queue rule
  fields["POLU_ACC"] = "40706810900000064382";  // field 17, new
  fields.erase("NDS");                        // required
  ErrorList errors{W("earlier message")};
  EXPECT_FALSE(CheckPaymentOrder(fields, errors, Context()));
  EXPECT_EQ(Utf8(errors), (Messages{
                              "earlier message",
                              "Отсутствует назначение платежа",
                              "Очередность платежа должна лежать в диапазоне от 1 до 5",
                              "Если поле статус пусто, то поля КБК, ОКТМО, Основ. налогового платежа, Налоговый "
                              "период, Номер налог. док-та, Дата налог. док-та должны быть пусты",
                              "Дата документа 01.12.2026 старше 10 дней: документ действителен 10 календарных дней "
                              "после дня составления",
                              "Неверный контрольный ключ Счета Получателя 40706810900000064382 для БИК 044525555",
                              "Неверное контрольное число ИНН Плательщика 7707083894",
                          }));
}

TEST_F(DocumentChecks, OfTheCheckCommandSeeTheDocumentAsTheWindowShowsIt) {
  // A date as the auto-fill writes it, a two-digit year, kopecks of one digit: the window's
  // controls make them 02.03.2026 and 48730-5, and so does the command.
  SetToday(5, 3, 2026);
  FieldMap request = CorrectRequest("2.3.26");
  request["SUM_NUMB"] = "48730-5";
  const auto checked = CheckDocumentForForm(kPaymentRequestId, request, Context());
  ASSERT_TRUE(checked.has_value());
  EXPECT_EQ(Utf8(checked->messages), Messages{});

  // The order's tax fields are completed first; the print path checks the document as it is.
  SetToday(17, 12, 2026);
  FieldMap order = CorrectOrder("16.12.2026");
  order["CODBCLAS"] = "0";
  EXPECT_EQ(OrderMessages(order).size(), 1u);
  const auto completed = CheckDocumentForForm(kPaymentOrderId, order, Context());
  ASSERT_TRUE(completed.has_value());
  EXPECT_TRUE(completed->passed);
  EXPECT_EQ(Utf8(completed->messages), Messages{});

  EXPECT_FALSE(CheckDocumentForForm("0401062", order, Context()).has_value());
  EXPECT_FALSE(CheckDocumentForForm("", order, Context()).has_value());
}

// A customs office's code in field 107 is what the program's own rule accepts there; the
// check command must not make a date of it first.
TEST_F(DocumentChecks, OfTheCheckCommandKeepACustomsOfficesCodeInTheTaxPeriod) {
  FieldMap order = CorrectTaxOrder("16.12.2026");
  order["NALPER"] = "10000010";
  const auto checked = CheckDocumentForForm(kPaymentOrderId, order, Context());
  ASSERT_TRUE(checked.has_value());
  EXPECT_EQ(Utf8(checked->messages), Messages{});
  order["NALPER"] = "31042026";  // eight digits that make no date stay, and are taken as a code
  order["CODBCLAS"] = "15310102010011000110";
  EXPECT_EQ(Utf8(CheckDocumentForForm(kPaymentOrderId, order, Context())->messages), Messages{});
}

TEST_F(DocumentChecks, OfTheCheckCommandReadAnOlderRequestsAcceptanceDateAsDays) {
  FieldMap request = CorrectRequest("16.12.2026");
  request["SROC_AR"] = "21.12.2026";
  request["SROK_AC"] = "21.12.2026";
  const auto checked = CheckDocumentForForm(kPaymentRequestId, request, Context());
  ASSERT_TRUE(checked.has_value());
  EXPECT_EQ(Utf8(checked->messages), Messages{});
}

}  // namespace

namespace {

TEST_F(DocumentChecks, RefuseABankTheDirectoryStopsAndOnlyNoteTheOtherRestrictions) {
  BankRecord payee = Bank("044525555", "20", {{"30101810400000000555", "CRSA", "044525000", {}, false, {}}});
  banks_["044525555"] = payee;
  EXPECT_EQ(OrderMessages(CorrectOrder("16.12.2026")), Messages{});

  // An urgent-transfer restriction only informs: the bank still takes payment orders.
  banks_["044525555"].restrictions = {{"URRS", "01.12.2026", ""}};
  EXPECT_EQ(OrderMessages(CorrectOrder("16.12.2026")), Messages{});

  banks_["044525555"].restrictions = {{"LWRS", "01.12.2026", ""}};
  const Messages withdrawn = OrderMessages(CorrectOrder("16.12.2026"));
  ASSERT_EQ(withdrawn.size(), 1u);
  EXPECT_NE(withdrawn[0].find("отозвана лицензия"), std::string::npos) << withdrawn[0];

  // The correspondent account handed to a successor: the message names the successor.
  banks_["044525555"] = payee;
  banks_["044525555"].accounts[0].restrictions = {{"SDRS", "01.12.2026", "044525225"}};
  const Messages handed = OrderMessages(CorrectOrder("16.12.2026"));
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_NE(handed[0].find("044525225"), std::string::npos) << handed[0];
}

}  // namespace

namespace {

FieldMap OwnOrganisationOf(const FieldMap& order) {
  FieldMap own;
  for (const char* code : {"PLAT_NAME", "PLAT_INN", "PLAT_KPP", "PLAT_ACC", "BPLT_BIC", "BPLT_NAME", "BPLT_ACC"})
    own[code] = FieldValue(order, code);
  return own;
}

TEST_F(DocumentChecks, OwnRequisitesAreCheckedAsTheOrdersPayerAndNothingElseIsAskedFor) {
  const FieldMap correct = OwnOrganisationOf(CorrectOrder("16.12.2026"));
  CheckMessages none = CheckOwnRequisites(correct, Context());
  EXPECT_EQ(Utf8(none), Messages{}) << "no recipient, sum or purpose is asked for";

  struct Case {
    const char* name;
    const char* code;
    std::string value;
    const char* message;  // the first message, UTF-8
  };
  const Case cases[] = {
      {"MissingName", "PLAT_NAME", "", "Отсутствует наименование плательщика"},
      {"InnOfWrongForm", "PLAT_INN", "77070838", "Неверный формат ИНН Плательщика"},
      {"InnOfWrongDigits", "PLAT_INN", "7707083894", "Неверное контрольное число ИНН Плательщика 7707083894"},
      {"KppOfWrongForm", "PLAT_KPP", "77360100", "Неверный формат КПП Плательщика"},
      {"AccountOfWrongKey", "PLAT_ACC", "40702810938120061992",
       "Неверный контрольный ключ Счета Плательщика 40702810938120061992 для БИК 044525225"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMap own = correct;
    own[c.code] = c.value;
    const CheckMessages messages = CheckOwnRequisites(own, Context());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(U(messages.front().text), c.message);
    EXPECT_EQ(messages.front().field, c.code);
    EXPECT_TRUE(HasFault(messages));
  }
}

}  // namespace
