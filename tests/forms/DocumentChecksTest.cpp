#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DocumentChecks.h"
#include "FormIdentity.h"
#include "FormLogicFixture.h"
#include "TestText.h"

namespace {

// A payment order with every required field filled and no tax payment.
FieldMap CorrectOrder() {
  return {
      {"NDOC", "15"},
      {"DOC_DATE", "05.03.2003"},
      {"SUM_TEXT", W("Одна тысяча двести рублей 00 копеек")},
      {"SUM_NUMB", "1200-00"},
      {"PLAT_INN", "7701000001"},
      {"PLAT_KPP", "770101001"},
      {"PLAT_NAME", W("ООО \"Ромашка\"")},
      {"PLAT_ACC", "40702810900000000001"},
      {"BPLT_NAME", W("ПАО Банк г. Москва")},
      {"BPLT_BIC", "044525225"},
      {"BPLT_ACC", "30101810400000000225"},
      {"BPOL_NAME", W("АО Банк г. Тверь")},
      {"BPOL_BIC", "042809679"},
      {"BPOL_ACC", "30101810700000000679"},
      {"POLU_INN", "6901000002"},
      {"POLU_KPP", "690101001"},
      {"POLU_NAME", W("ЗАО \"Лютик\"")},
      {"POLU_ACC", "40702810600000000002"},
      {"NAZN_PL", "01"},
      {"CODE", ""},
      {"OCHER", "06"},
      {"SROK", ""},
      {"NDS", W("Оплата по счету 15")},
      {"NDS_PR", "22"},
  };
}

// The same order as a tax payment whose tax fields all say "no value".
FieldMap CorrectTaxOrder() {
  FieldMap fields = CorrectOrder();
  fields["SSTATUS"] = "01";
  for (const char* code : {"CODBCLAS", "CODOKATO", "NALPLAT", "NALPER", "NDNAL", "DDNAL", "TYPNAL"}) fields[code] = "0";
  return fields;
}

std::vector<std::string> Utf8(const ErrorList& errors) {
  std::vector<std::string> out;
  for (const std::string& e : errors) out.push_back(U(e));
  return out;
}

using Messages = std::vector<std::string>;

class DocumentChecks : public FormLogicTest {};

TEST_F(DocumentChecks, PassACorrectOrderAndACorrectTaxOrder) {
  for (const FieldMap& fields : {CorrectOrder(), CorrectTaxOrder()}) {
    ErrorList errors;
    EXPECT_TRUE(CheckPaymentOrder(fields, errors));
    EXPECT_EQ(Utf8(errors), Messages{});
  }
}

struct RuleCase {
  int rule;
  bool taxBase;          // start from the tax payment (status and tax fields filled)
  const char* code;
  const char* failing;   // UTF-8
  const char* passing;   // UTF-8
  const char* message;   // UTF-8
};

const RuleCase kRuleCases[] = {
    {1, false, "DOC_DATE", "31.04.2003", "30.04.2003", "Некорректная Дата платежа"},
    {2, true, "SSTATUS", "09", "08", "Статус должен лежать в диапазоне от '01' до '08'"},
    {2, true, "SSTATUS", "00", "01", "Статус должен лежать в диапазоне от '01' до '08'"},
    {2, true, "SSTATUS", "1", "05", "Статус должен лежать в диапазоне от '01' до '08'"},
    {2, true, "SSTATUS", "011", "01", "Статус должен лежать в диапазоне от '01' до '08'"},
    {3, false, "PLAT_INN", "77010000011", "770100000112", "Неверный формат ИНН Плательщика"},
    {4, false, "POLU_INN", "690100000A", "1234567(8)", "Неверный формат ИНН Получателя"},
    {5, false, "PLAT_KPP", "77010100", "0", "Неверный формат КПП Плательщика"},
    {6, false, "POLU_KPP", "6901010011", "", "Неверный формат КПП Получателя"},
    {7, false, "PLAT_ACC", "4070281090000000001", "40702810900000000001", "Неверный формат Счета Плательщика"},
    {8, false, "POLU_ACC", "407028106000000000021", "40702810600000000002", "Неверный формат Счета Получателя"},
    {9, false, "PLAT_ACC", "40702840900000000001", "40702810900000000001", "Неверный код валюты Счета Плательщика"},
    {10, false, "POLU_ACC", "40702978600000000002", "40702810600000000002", "Неверный код валюты Счета Получателя"},
    {11, false, "NAZN_PL", "0a", "", "Неверный формат поля Назначение платежа"},
    {12, false, "CODE", " 1", "123", "Неверный формат поля Код"},
    {13, false, "OCHER", "07", "", "Очередность платежа должна лежать в диапазоне от '01' до '06'"},
    {13, false, "OCHER", "7", "6", "Очередность платежа должна лежать в диапазоне от '01' до '06'"},
    {14, false, "SROK", "30.02.2003", "28.02.2003", "Некорректная Дата в поле Срок платежа"},
    {15, true, "CODBCLAS", "182101020100110001101", "1821010201001100011", "Неверный формат поля Код Бюджетной Классификации"},
    {16, true, "CODOKATO", "4528656", "45286560000", "Неверный формат поля Код ОКАТО"},
    {17, true, "NALPLAT", "тп", "ТП", "Недопустимое значение поля Основание Налогового Платежа"},
    {18, true, "NALPER", "МС.14.2003", "МС.13.2003", "Недопустимое значение поля Налоговый Период"},
    {19, true, "DDNAL", "31.04.2003", "0", "Некорректная Дата налогового платежа"},
};

TEST_F(DocumentChecks, OfThePaymentOrderGiveEachRuleItsMessageOnlyWhenItFails) {
  for (const RuleCase& c : kRuleCases) {
    FieldMap fields = c.taxBase ? CorrectTaxOrder() : CorrectOrder();
    fields[c.code] = W(c.failing);
    ErrorList errors;
    EXPECT_FALSE(CheckPaymentOrder(fields, errors)) << "rule " << c.rule;
    EXPECT_EQ(Utf8(errors), Messages{c.message}) << "rule " << c.rule << ", " << c.failing;

    fields[c.code] = W(c.passing);
    errors.clear();
    EXPECT_TRUE(CheckPaymentOrder(fields, errors)) << "rule " << c.rule << ", " << c.passing;
    EXPECT_EQ(Utf8(errors), Messages{}) << "rule " << c.rule << ", " << c.passing;
  }
}

TEST_F(DocumentChecks, OfThePaymentRequestApplyTheirSubsetOfTheOrderRules) {
  constexpr int kRequestRules[] = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14};
  for (const RuleCase& c : kRuleCases) {
    const bool applies = std::find(std::begin(kRequestRules), std::end(kRequestRules), c.rule) != std::end(kRequestRules);
    FieldMap fields = CorrectOrder();
    fields[c.code] = W(c.failing);
    ErrorList errors;
    EXPECT_EQ(CheckPaymentRequest(fields, errors), !applies) << "rule " << c.rule;
    EXPECT_EQ(Utf8(errors), applies ? Messages{c.message} : Messages{}) << "rule " << c.rule;
  }
}

TEST_F(DocumentChecks, AcceptThePaymentQueueAsOneDigitOrAsTwoFromOneToSix) {
  const struct {
    const char* queue;
    bool accepted;
  } cases[] = {
      {"1", true},   {"6", true},   {"3", true},   {"01", true},  {"06", true},  {"", true},
      {"0", false},  {"7", false},  {"9", false},  {"00", false}, {"07", false}, {"16", false},
      {"1a", false}, {"a", false},  {" 1", false}, {"1 ", false}, {"006", false}, {"-1", false},
  };
  for (const auto& c : cases) {
    for (const bool request : {false, true}) {
      FieldMap fields = CorrectOrder();
      fields["OCHER"] = c.queue;
      ErrorList errors;
      const bool passed = request ? CheckPaymentRequest(fields, errors) : CheckPaymentOrder(fields, errors);
      EXPECT_EQ(passed, c.accepted) << '"' << c.queue << '"' << (request ? " in the request" : " in the order");
      EXPECT_EQ(Utf8(errors), c.accepted ? Messages{}
                                         : Messages{"Очередность платежа должна лежать в диапазоне от '01' до '06'"})
          << '"' << c.queue << '"';
    }
  }
}

TEST_F(DocumentChecks, WantAllTaxFieldsWithAStatusAndNoneWithout) {
  const std::string filled =
      "Если поле статус заполнено, то поля КБК, ОКАТО, Основ. налогового платежа, Налоговый период, "
      "Номер налог. док-та, Дата налог. док-та, Тип налог. платежа должны быть заполнены";
  const std::string empty =
      "Если поле статус пусто, то поля КБК, ОКАТО, Основ. налогового платежа, Налоговый период, "
      "Номер налог. док-та, Дата налог. док-та, Тип налог. платежа должны быть пусты";
  for (const char* code : {"CODBCLAS", "CODOKATO", "NALPLAT", "NALPER", "NDNAL", "DDNAL", "TYPNAL"}) {
    FieldMap fields = CorrectTaxOrder();
    fields[code] = "";
    ErrorList errors;
    EXPECT_FALSE(CheckPaymentOrder(fields, errors)) << code;
    EXPECT_EQ(Utf8(errors), Messages{filled}) << code;

    fields = CorrectOrder();
    fields[code] = "0";
    errors.clear();
    EXPECT_FALSE(CheckPaymentOrder(fields, errors)) << code;
    EXPECT_EQ(Utf8(errors), Messages{empty}) << code;
  }
}

TEST_F(DocumentChecks, ReportAMissingDateAsRequiredOnly) {
  FieldMap fields = CorrectOrder();
  fields.erase("DOC_DATE");
  ErrorList errors;
  EXPECT_FALSE(CheckPaymentOrder(fields, errors));
  EXPECT_EQ(Utf8(errors), Messages{"Отсутствует или ошибочна дата оформления платежного поручения"});
}

TEST_F(DocumentChecks, ListFiveFaultsAsFiveMessagesRequiredFirstThenInRuleOrder) {
  FieldMap fields = CorrectOrder();
  fields["CODBCLAS"] = "0";       // rule 20
  fields["SROK"] = "31.06.2003";  // rule 14
  fields["OCHER"] = "07";         // rule 13
  fields["PLAT_INN"] = "123";     // rule 3
  fields.erase("NDS");            // required
  ErrorList errors{W("earlier message")};
  EXPECT_FALSE(CheckPaymentOrder(fields, errors));
  EXPECT_EQ(Utf8(errors), (Messages{
                              "earlier message",
                              "Отсутствует назначение платежа",
                              "Неверный формат ИНН Плательщика",
                              "Очередность платежа должна лежать в диапазоне от '01' до '06'",
                              "Некорректная Дата в поле Срок платежа",
                              "Если поле статус пусто, то поля КБК, ОКАТО, Основ. налогового платежа, Налоговый "
                              "период, Номер налог. док-та, Дата налог. док-та, Тип налог. платежа должны быть пусты",
                          }));
}

TEST_F(DocumentChecks, OfTheCheckCommandCompleteTheTaxFieldsFirstButThePrintPathDoesNot) {
  FieldMap fields = CorrectOrder();
  fields["CODBCLAS"] = "0";
  ErrorList printPath;
  EXPECT_FALSE(CheckPaymentOrder(fields, printPath));
  EXPECT_EQ(printPath.size(), 1u);

  const auto checked = CheckDocumentForForm(kPaymentOrderId, fields);
  ASSERT_TRUE(checked.has_value());
  EXPECT_TRUE(checked->passed);
  EXPECT_EQ(Utf8(checked->messages), Messages{});

  // A status with empty tax fields: completed to "0", so the order passes.
  fields = CorrectOrder();
  fields["SSTATUS"] = "01";
  const auto withStatus = CheckDocumentForForm(kPaymentOrderId, fields);
  ASSERT_TRUE(withStatus.has_value());
  EXPECT_TRUE(withStatus->passed);
  EXPECT_EQ(Utf8(withStatus->messages), Messages{});
}

TEST_F(DocumentChecks, OfTheCheckCommandReportFaultsAndRefuseAnUnknownForm) {
  FieldMap fields = CorrectOrder();
  fields["OCHER"] = "07";
  const auto order = CheckDocumentForForm(kPaymentOrderId, fields);
  ASSERT_TRUE(order.has_value());
  EXPECT_FALSE(order->passed);
  EXPECT_EQ(Utf8(order->messages), Messages{"Очередность платежа должна лежать в диапазоне от '01' до '06'"});

  fields["CODBCLAS"] = "0";  // the request has no tax fields to complete, nor a rule about them
  const auto request = CheckDocumentForForm(kPaymentRequestId, fields);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(Utf8(request->messages), Messages{"Очередность платежа должна лежать в диапазоне от '01' до '06'"});

  EXPECT_FALSE(CheckDocumentForForm("0401062", CorrectOrder()).has_value());
  EXPECT_FALSE(CheckDocumentForForm("", CorrectOrder()).has_value());
}

TEST_F(DocumentChecks, AcceptDatesUpToNextYear) {
  SetToday(19, 12, 2026);
  FieldMap fields = CorrectOrder();
  fields["DOC_DATE"] = "31.12.2027";
  ErrorList errors;
  EXPECT_TRUE(CheckPaymentOrder(fields, errors)) << (errors.empty() ? "" : U(errors.front()));
  fields["DOC_DATE"] = "01.01.2028";
  EXPECT_FALSE(CheckPaymentOrder(fields, errors));
}

}  // namespace
