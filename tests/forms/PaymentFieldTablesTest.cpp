#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/FormIdentity.h"
#include "forms/PaymentControls.h"
#include "forms/PaymentFieldTables.h"
#include "tests/common/TestText.h"

namespace {

std::vector<std::string> Codes(std::span<const FieldDescriptor> fields) {
  std::vector<std::string> codes;
  for (const FieldDescriptor& field : fields) codes.push_back(field.code);
  return codes;
}

const FieldDescriptor& Field(std::span<const FieldDescriptor> fields, std::string_view code) {
  const auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.code == code; });
  if (it == fields.end()) throw std::out_of_range(std::string(code));
  return *it;
}

TEST(PaymentFieldTables, ListThePaymentOrderFieldsInRegistryOrder) {
  const std::vector<std::string> expected = {
      "NDOC",     "DOC_DATE", "VID_PL",   "SSTATUS",  "SUM_TEXT", "SUM_NUMB", "PLAT_INN",
      "PLAT_KPP", "PLAT_NAME", "PLAT_ACC", "BPLT_NAME", "BPLT_BIC", "BPLT_ACC", "BPOL_NAME",
      "BPOL_BIC", "BPOL_ACC", "POLU_INN", "POLU_KPP", "POLU_NAME", "POLU_ACC", "NAZN_PL",
      "CODE",     "SROK",     "OCHER",    "CODBCLAS", "CODOKATO", "NALPLAT",  "NALPER",
      "NDNAL",    "DDNAL",    "NDS",      "NDS_PR"};
  EXPECT_EQ(Codes(PaymentOrderFields()), expected);
}

TEST(PaymentFieldTables, ListThePaymentRequestFieldsInRegistryOrder) {
  const std::vector<std::string> expected = {
      "NDOC",     "DOC_DATE", "VID_PL",   "SUM_TEXT",  "SUM_NUMB", "SROC_AR",  "USL_OPLAT",
      "PLAT_INN", "PLAT_KPP", "PLAT_NAME", "PLAT_ACC", "BPLT_NAME", "BPLT_BIC", "BPLT_ACC", "BPOL_NAME",
      "BPOL_BIC", "BPOL_ACC", "POLU_INN", "POLU_KPP", "POLU_NAME", "POLU_ACC", "NAZN_PL",  "CODE",
      "OCHER",    "NDS",      "NDS_PR",   "SROK_AC"};
  EXPECT_EQ(Codes(PaymentRequestFields()), expected);
}

TEST(PaymentFieldTables, GiveEveryMultiControlFieldItsControlsAndKind) {
  struct Case {
    std::string_view form;
    std::string_view code;
    FieldKind kind;
    int first, second, third;
  };
  const Case cases[] = {
      {kPaymentOrderId, "DOC_DATE", FieldKind::Date, 1001, 1029, 1002},
      {kPaymentOrderId, "SUM_NUMB", FieldKind::Amount, 1008, 1028, 0},
      {kPaymentOrderId, "SROK", FieldKind::Date, 1032, 1033, 1034},
      {kPaymentOrderId, "DDNAL", FieldKind::Date, 1039, 1040, 1041},
      {kPaymentOrderId, "VID_PL", FieldKind::Choice, 1031, 0, 0},
      {kPaymentRequestId, "SUM_NUMB", FieldKind::Amount, 1008, 1028, 0},
      // The acceptance term is a number of days in one edit.
      {kPaymentRequestId, "SROC_AR", FieldKind::Text, 1024, 0, 0},
      {kPaymentRequestId, "SROK_AC", FieldKind::Text, 1024, 0, 0},
      {kPaymentRequestId, "VID_PL", FieldKind::Choice, 1031, 0, 0},
  };
  for (const Case& c : cases) {
    const FieldDescriptor& field = Field(FieldsOfForm(c.form), c.code);
    EXPECT_EQ(field.kind, c.kind) << c.code;
    EXPECT_EQ(field.control, c.first) << c.code;
    EXPECT_EQ(field.secondControl, c.second) << c.code;
    EXPECT_EQ(field.thirdControl, c.third) << c.code;
  }
}

TEST(PaymentFieldTables, NameTheVocabulariesOfThePaymentOrderOnly) {
  const std::pair<std::string_view, std::string> withVocabulary[] = {
      {"SSTATUS", W("Статус")},     {"CODBCLAS", W("Код КБК")},          {"CODOKATO", W("Код ОКАТО")},
      {"NALPLAT", W("Основание платежа")},
  };
  std::size_t named = 0;
  for (const FieldDescriptor& field : PaymentOrderFields()) named += !field.vocabulary.empty();
  EXPECT_EQ(named, std::size(withVocabulary));
  for (const auto& [code, vocabulary] : withVocabulary)
    EXPECT_EQ(Field(PaymentOrderFields(), code).vocabulary, vocabulary) << code;
  for (const FieldDescriptor& field : PaymentRequestFields()) EXPECT_TRUE(field.vocabulary.empty()) << field.code;
}

TEST(PaymentFieldTables, KeepCodesUniqueAndCaptionsWithinTheirWidth) {
  for (std::string_view form : {kPaymentOrderId, kPaymentRequestId}) {
    std::set<std::string> seen;
    for (const FieldDescriptor& field : FieldsOfForm(form)) {
      EXPECT_TRUE(seen.insert(field.code).second) << field.code;
      EXPECT_LE(field.caption.size(), FieldDescriptor::kMaxCaptionLength) << field.code;
      EXPECT_EQ(field.flags, 0) << field.code;
    }
  }
  EXPECT_EQ(Field(PaymentOrderFields(), "PLAT_INN").caption, W("ИНН плательщика"));
  EXPECT_EQ(Field(PaymentRequestFields(), "BPOL_ACC").caption, W("Корр. счет банка получ"));
  EXPECT_TRUE(Field(PaymentOrderFields(), "NDS_PR").caption.empty());
}

TEST(PaymentFieldTables, AgreeWithTheHandlersControlIds) {
  namespace pc = payment_controls;
  for (std::string_view form : {kPaymentOrderId, kPaymentRequestId}) {
    const auto fields = FieldsOfForm(form);
    EXPECT_EQ(Field(fields, "SUM_NUMB").control, pc::kSumRubles);
    EXPECT_EQ(Field(fields, "SUM_NUMB").secondControl, pc::kSumKopecks);
    EXPECT_EQ(Field(fields, "SUM_TEXT").control, pc::kSumWords);
    EXPECT_EQ(Field(fields, "NDS").control, pc::kPurpose);
    EXPECT_EQ(Field(fields, "NDS_PR").control, pc::kVatRate);
    EXPECT_EQ(Field(fields, "BPLT_BIC").control, pc::kPayerBank.bic);
    EXPECT_EQ(Field(fields, "BPLT_ACC").control, pc::kPayerBank.account);
    EXPECT_EQ(Field(fields, "BPLT_NAME").control, pc::kPayerBank.name);
    EXPECT_EQ(Field(fields, "BPOL_BIC").control, pc::kRecipientBank.bic);
    EXPECT_EQ(Field(fields, "BPOL_ACC").control, pc::kRecipientBank.account);
    EXPECT_EQ(Field(fields, "BPOL_NAME").control, pc::kRecipientBank.name);
    const bool anyButton = std::any_of(fields.begin(), fields.end(),
                                       [](const auto& f) { return f.control == pc::kVatButton; });
    EXPECT_FALSE(anyButton);
  }
  EXPECT_EQ(Field(PaymentOrderFields(), "SSTATUS").control, pc::kPayerStatus);
  EXPECT_EQ(Field(PaymentOrderFields(), "NALPER").control, pc::kTaxPeriod);

  std::vector<int> payer;
  for (std::string_view code : {"PLAT_INN", "PLAT_KPP", "PLAT_ACC", "PLAT_NAME", "BPLT_NAME", "BPLT_BIC", "BPLT_ACC"})
    payer.push_back(Field(PaymentOrderFields(), code).control);
  EXPECT_TRUE(std::is_permutation(payer.begin(), payer.end(), pc::kPayerToggled.begin()));
  std::vector<int> recipient;
  for (std::string_view code : {"BPOL_NAME", "BPOL_BIC", "BPOL_ACC", "POLU_INN", "POLU_KPP", "POLU_NAME", "POLU_ACC"})
    recipient.push_back(Field(PaymentRequestFields(), code).control);
  EXPECT_TRUE(std::is_permutation(recipient.begin(), recipient.end(), pc::kRecipientToggled.begin()));
}

TEST(PaymentFieldTables, GiveEachFormItsOperationKindAndNothingToAnUnknownForm) {
  EXPECT_EQ(FixedStoreEntries(kPaymentOrderId), (FieldMap{{"VID_OPER", "01"}}));
  EXPECT_EQ(FixedStoreEntries(kPaymentRequestId), (FieldMap{{"VID_OPER", "02"}}));
  EXPECT_TRUE(FixedStoreEntries("0401062").empty());
  EXPECT_TRUE(FieldsOfForm("0401062").empty());
}

TEST(EmptyFieldValues, PutsTheEmptyTextUnderEveryCode) {
  const FieldMap values = EmptyFieldValues(PaymentRequestFields());
  EXPECT_EQ(values.size(), 27u);
  for (const auto& [code, value] : values) EXPECT_TRUE(value.empty()) << code;
}

}  // namespace
