#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "forms/BankAccountChecks.h"
#include "tests/common/CurrentDocuments.h"
#include "forms/DocumentChecks.h"
#include "core/FormIdentity.h"
#include "tests/forms/FormLogicFixture.h"
#include "forms/SingleTaxPayment.h"
#include "tests/common/TestText.h"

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
    {"PLAT_INN", "77010000011", "500100732259", "Неверный формат ИНН Плательщика"},
    {"PLAT_INN", "0012345678", "0", "Неверный формат ИНН Плательщика"},
    {"POLU_INN", "690100000A", "12345", "Неверный формат ИНН Получателя"},
    {"PLAT_KPP", "77010100", "0", "Неверный формат КПП Плательщика"},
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
    {"SSTATUS", "09", "13", "Статус плательщика «09» не предусмотрен"},
    {"SSTATUS", "12", "01", "Статус плательщика «12» не предусмотрен"},
    {"SSTATUS", "1", "08", "Статус плательщика «1» не предусмотрен"},
    {"SSTATUS", "32", "30", "Статус плательщика «32» не предусмотрен"},
    {"OCHER", "6", "5", "Очередность платежа должна лежать в диапазоне от 1 до 5"},
    {"OCHER", "06", "05", "Очередность платежа должна лежать в диапазоне от 1 до 5"},
    {"OCHER", "0", "", "Очередность платежа должна лежать в диапазоне от 1 до 5"},
    {"CODOKATO", "4528656", "45286560000", "Неверный формат поля Код ОКТМО"},
    {"CODOKATO", "452865600", "45286560", "Неверный формат поля Код ОКТМО"},
    {"NALPLAT", "ТР", "ЗД", "Недопустимое значение поля Основание Налогового Платежа"},
    {"NALPLAT", "АП", "0", "Недопустимое значение поля Основание Налогового Платежа"},
    {"NALPER", "МС.13.2026", "МС.12.2026", "Недопустимое значение поля Налоговый Период"},
    {"NALPER", "Д1.12.2026", "КВ.04.2026", "Недопустимое значение поля Налоговый Период"},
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

TEST_F(DocumentChecks, WantAUinWhereThePaymentNeedsOne) {
  const struct {
    const char* status;
    const char* payerInn;
    const char* payeeAccount;
    const char* reason;  // empty: "0" is enough
  } cases[] = {
      {"01", "7707083893", "03100643000000017300", ""},
      {"13", "500100732259", "03100643000000017300", ""},
      {"13", "0", "03100643000000017300", "статуса 13 без ИНН плательщика"},
      {"31", "7707083893", "03100643000000017300", "статуса 31"},
      {"33", "7707083893", "03100643000000017300", "статуса 33"},
      {"08", "7707083893", "03212643000000017300", "счета получателя 03212"},
  };
  for (const auto& c : cases) {
    FieldMap fields = CorrectTreasuryPayment("16.12.2026");
    fields["SSTATUS"] = c.status;
    fields["PLAT_INN"] = c.payerInn;
    fields["POLU_ACC"] = c.payeeAccount;
    fields["CODE"] = "0";
    const Messages expected = *c.reason ? Messages{std::string("Поле Код должно содержать УИН (20 или 25 знаков) для ") +
                                                   c.reason}
                                        : Messages{};
    EXPECT_EQ(OrderMessages(fields), expected) << c.status << " " << c.payerInn;
    fields["CODE"] = "18810177170124069863";
    EXPECT_EQ(OrderMessages(fields), Messages{}) << c.status << " with a УИН";
  }
}

TEST_F(DocumentChecks, WantTheSingleTaxPaymentsZerosAndTheTreasurysRequisites) {
  const struct {
    const char* code;
    const char* value;
    const char* message;
  } cases[] = {
      {"SSTATUS", "02", "Единый налоговый платеж: статус плательщика «02» не применяется"},
      {"PLAT_KPP", "773601001", "Единый налоговый платеж: поле «КПП плательщика» должно быть «0», в документе «773601001»"},
      {"POLU_KPP", "770801001",
       "Единый налоговый платеж: поле «КПП получателя» должно быть «770701001», в документе «770801001»"},
      {"POLU_INN", "7707083893",
       "Единый налоговый платеж: поле «ИНН получателя» должно быть «7727406020», в документе «7707083893»"},
      {"CODOKATO", "45000000", "Единый налоговый платеж: поле «Код ОКТМО» должно быть «0», в документе «45000000»"},
      {"NALPER", "МС.11.2026",
       "Единый налоговый платеж: поле «Налоговый период» должно быть «0», в документе «МС.11.2026»"},
  };
  for (const auto& c : cases) {
    FieldMap fields = CorrectSingleTaxPayment("16.12.2026");
    fields[c.code] = W(c.value);
    EXPECT_EQ(OrderMessages(fields), Messages{c.message}) << c.code;
  }
  // Status 13 (an individual) pays it too.
  FieldMap fields = CorrectSingleTaxPayment("16.12.2026");
  fields["SSTATUS"] = "13";
  fields["PLAT_INN"] = "500100732259";
  EXPECT_EQ(OrderMessages(fields), Messages{});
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
