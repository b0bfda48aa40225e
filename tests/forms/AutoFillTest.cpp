#include <gtest/gtest.h>

#include "forms/AutoFill.h"
#include "forms/FieldControls.h"
#include "core/FormIdentity.h"
#include "tests/forms/FormLogicFixture.h"
#include "forms/PaymentFieldTables.h"
#include "tests/common/TestText.h"

namespace {

class AutoFill : public FormLogicTest {
 protected:
  void Set(std::string_view section, std::string_view key, std::string_view value) {
    ASSERT_TRUE(profile_.WriteString(section, key, value));
  }
  FieldMap NewOrder() { return NewDocumentValues(kPaymentOrderId, profile_); }
  FieldMap NewRequest() { return NewDocumentValues(kPaymentRequestId, profile_); }
};

TEST_F(AutoFill, OfANewPaymentOrderWithNoSettingsGivesNumberDateAndRateOnly) {
  SetToday(5, 3, 2003);
  const FieldMap values = NewOrder();
  EXPECT_EQ(values.size(), 32u);
  FieldMap expected = EmptyFieldValues(FieldsOfForm(kPaymentOrderId));
  expected["NDOC"] = "1";
  expected["DOC_DATE"] = "05.03.2003";
  expected["NDS_PR"] = "22";
  EXPECT_EQ(values, expected);
  EXPECT_EQ(profile_.ReadInt(kPaymentOrderId, "StartNo", 0), 0) << "the counter is taken only when the document is kept";
}

TEST_F(AutoFill, WithEveryBlockSwitchedOnFillsThePayerTheBankAndTheTerm) {
  SetToday(5, 3, 2003);
  Set(kPaymentOrderId, "SetPltAuto", "1");
  Set(kPaymentOrderId, "PltAcc", "40702810900000000001");
  Set(kPaymentOrderId, "PltInn", "7701000001");
  Set(kPaymentOrderId, "PltKpp", "770101001");
  Set(kPaymentOrderId, "PltName", W("ООО \"Ромашка\""));
  Set(kPaymentOrderId, "SetBankAuto", "1");
  Set(kPaymentOrderId, "BankAcc", "30101810400000000225");
  Set(kPaymentOrderId, "BankBik", "044525225");
  Set(kPaymentOrderId, "BankName", W("ПАО Банк г. Москва"));
  Set(kPaymentOrderId, "SetSrokAuto", "1");
  Set(kPaymentOrderId, "SrokPlus", "10");
  Set(kPaymentOrderId, "DaysPlus", "2");
  const FieldMap values = NewOrder();
  EXPECT_EQ(values.at("PLAT_ACC"), "40702810900000000001");
  EXPECT_EQ(values.at("PLAT_INN"), "7701000001");
  EXPECT_EQ(values.at("PLAT_KPP"), "770101001");
  EXPECT_EQ(values.at("PLAT_NAME"), W("ООО \"Ромашка\""));
  EXPECT_EQ(values.at("BPLT_ACC"), "30101810400000000225");
  EXPECT_EQ(values.at("BPLT_BIC"), "044525225");
  EXPECT_EQ(values.at("BPLT_NAME"), W("ПАО Банк г. Москва"));
  EXPECT_EQ(values.at("DOC_DATE"), "07.03.2003");
  EXPECT_EQ(values.at("SROK"), "15.03.2003");
  EXPECT_TRUE(values.at("POLU_INN").empty());
  EXPECT_TRUE(values.at("BPOL_BIC").empty());
}

TEST_F(AutoFill, WithNumberDateAndRateSwitchedOffLeavesThemEmptyAndTheCounterAlone) {
  Set(kPaymentOrderId, "SetNumAuto", "0");
  Set(kPaymentOrderId, "StartNo", "15");
  Set(kPaymentOrderId, "SetDateAuto", "0");
  Set(kPaymentOrderId, "SetNds", "0");
  Set(kPaymentOrderId, "PltInn", "7701000001");  // switch SetPltAuto absent: off
  const FieldMap values = NewOrder();
  for (const auto& [code, value] : values) EXPECT_TRUE(value.empty()) << code;
  EXPECT_EQ(profile_.ReadInt(kPaymentOrderId, "StartNo", 0), 15);
}

TEST_F(AutoFill, WithoutNumberingStillFillsDateAndRate) {
  SetToday(5, 3, 2003);
  Set(kPaymentOrderId, "SetNumAuto", "0");
  const FieldMap values = NewOrder();
  EXPECT_TRUE(values.at("NDOC").empty());
  EXPECT_EQ(values.at("DOC_DATE"), "05.03.2003");
  EXPECT_EQ(values.at("NDS_PR"), "22");
  EXPECT_EQ(profile_.ReadInt(kPaymentOrderId, "StartNo", 0), 0);
}

TEST_F(AutoFill, AddsDaysAcrossTheYearEnd) {
  SetToday(31, 12, 2003);
  Set(kPaymentOrderId, "DaysPlus", "1");
  const FieldMap values = NewOrder();
  EXPECT_EQ(values.at("DOC_DATE"), "01.01.2004");
  EXPECT_EQ(DateToControls(values.at("DOC_DATE"), false), (DateParts{"01", W("Января"), "2004"}));
}

// A new document shows the number the counter stands at; a document thrown away leaves the
// counter there, one kept moves it on.
TEST_F(AutoFill, GivesANewDocumentTheCountersNumberAndTakesItOnlyWhenTheDocumentIsKept) {
  Set(kPaymentOrderId, "StartNo", "15");
  EXPECT_EQ(NewOrder().at("NDOC"), "15");
  EXPECT_EQ(NewOrder().at("NDOC"), "15") << "the first was thrown away";
  EXPECT_EQ(profile_.ReadInt(kPaymentOrderId, "StartNo", 0), 15);
  EXPECT_TRUE(TakeDocumentNumber(kPaymentOrderId, profile_, "15"));
  EXPECT_EQ(NewOrder().at("NDOC"), "16");
  // The payment request counts in its own section.
  EXPECT_EQ(NewRequest().at("NDOC"), "1");
  EXPECT_TRUE(TakeDocumentNumber(kPaymentRequestId, profile_, "1"));
  EXPECT_EQ(profile_.ReadInt(kPaymentRequestId, "StartNo", 0), 2);
  EXPECT_EQ(profile_.ReadInt(kPaymentOrderId, "StartNo", 0), 16);
}

TEST_F(AutoFill, TakesANumberOnlyWhileTheCounterStandsAtIt) {
  struct Case {
    const char* name;
    const char* numbering;  // SetNumAuto
    const char* counter;    // StartNo
    std::string_view form;
    const char* number;
    bool taken;
    int counterAfter;
  };
  const Case cases[] = {
      {"the counter's own number", "1", "15", kPaymentOrderId, "15", true, 16},
      {"a number typed over the given one", "1", "15", kPaymentOrderId, "700", false, 15},
      {"kept twice: the second finds the counter moved", "1", "16", kPaymentOrderId, "15", false, 16},
      {"numbering switched off", "0", "15", kPaymentRequestId, "15", false, 15},
      {"no number", "1", "15", kPaymentRequestId, "", false, 15},
      {"the largest counter wraps", "1", "2147483647", kPaymentOrderId, "2147483647", true, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    profile_.WriteString(c.form, "SetNumAuto", c.numbering);
    profile_.WriteString(c.form, "StartNo", c.counter);
    EXPECT_EQ(TakeDocumentNumber(c.form, profile_, c.number), c.taken) << c.name;
    EXPECT_EQ(profile_.ReadInt(c.form, "StartNo", 0), c.counterAfter) << c.name;
  }
  EXPECT_FALSE(TakeDocumentNumber("0401062", profile_, "1"));
}

TEST_F(AutoFill, TakesTheVatRateFromTheSettingsOrTwentyTwo) {
  for (std::string_view form : {kPaymentOrderId, kPaymentRequestId}) {
    EXPECT_EQ(NewDocumentValues(form, profile_).at("NDS_PR"), "22") << form;
    Set(form, "Nds", "18");
    EXPECT_EQ(NewDocumentValues(form, profile_).at("NDS_PR"), "18") << form;
  }
}

TEST_F(AutoFill, OfAPaymentRequestFillsTheRecipientAndNeverATerm) {
  SetToday(5, 3, 2003);
  Set(kPaymentRequestId, "SetPoluAuto", "1");
  Set(kPaymentRequestId, "PoluAcc", "40702810900000000002");
  Set(kPaymentRequestId, "PoluInn", "7702000002");
  Set(kPaymentRequestId, "PoluName", W("ЗАО \"Лютик\""));
  Set(kPaymentRequestId, "SetBankAuto", "1");
  Set(kPaymentRequestId, "BankBik", "044525225");
  Set(kPaymentRequestId, "SetSrokAuto", "1");
  Set(kPaymentOrderId, "SetPltAuto", "1");
  Set(kPaymentOrderId, "PltInn", "7701000001");
  const FieldMap values = NewRequest();
  EXPECT_EQ(values.size(), 27u);
  EXPECT_EQ(values.at("POLU_ACC"), "40702810900000000002");
  EXPECT_EQ(values.at("POLU_INN"), "7702000002");
  EXPECT_EQ(values.at("POLU_NAME"), W("ЗАО \"Лютик\""));
  EXPECT_EQ(values.at("BPOL_BIC"), "044525225");
  EXPECT_TRUE(values.at("PLAT_INN").empty());
  EXPECT_TRUE(values.at("BPLT_BIC").empty());
  EXPECT_TRUE(values.at("SROC_AR").empty());
  EXPECT_TRUE(values.at("SROK_AC").empty());
  EXPECT_EQ(values.count("SROK"), 0u);
  EXPECT_EQ(values.at("DOC_DATE"), "05.03.2003");
}

TEST_F(AutoFill, OfAnUnknownFormDoesNothing) {
  FieldMap values{{"NDOC", "7"}};
  EXPECT_FALSE(ApplyAutoFillForForm("0401062", profile_, values));
  EXPECT_EQ(values, (FieldMap{{"NDOC", "7"}}));
  EXPECT_TRUE(NewDocumentValues("0401062", profile_).empty());
}

}  // namespace

namespace {

// Our own organisation as the step «Ваша организация» keeps it.
FieldMap OwnOrganisation() {
  return {{"PLAT_NAME", W("ООО \"Ромашка\"")}, {"PLAT_INN", "7707083893"},   {"PLAT_KPP", "773601001"},
          {"PLAT_ACC", "40702810938120061991"}, {"BPLT_BIC", "044525225"}, {"BPLT_NAME", W("ПАО СБЕРБАНК")},
          {"BPLT_ACC", "30101810400000000225"}};
}

TEST_F(AutoFill, OwnRequisitesKeptAreReadBackAndFillEveryNewPaymentOrder) {
  EXPECT_TRUE(OwnRequisitesEmpty(OwnRequisites(profile_))) << "nothing kept yet";
  ASSERT_TRUE(StoreOwnRequisites(profile_, OwnOrganisation()));
  EXPECT_EQ(OwnRequisites(profile_), OwnOrganisation());
  EXPECT_FALSE(OwnRequisitesEmpty(OwnRequisites(profile_)));
  const FieldMap order = NewOrder();
  for (const auto& [code, value] : OwnOrganisation()) EXPECT_EQ(FieldValue(order, code), value) << code;
  // The payment request's recipient is a setting of its own.
  EXPECT_TRUE(FieldValue(NewRequest(), "POLU_INN").empty());
}

TEST_F(AutoFill, OwnRequisitesOfAnEarlierProfileSwitchedOffFillNoOrderUntilKeptAgain) {
  Set(kPaymentOrderId, "SetPltAuto", "0");
  Set(kPaymentOrderId, "PltInn", "7707083893");
  Set(kPaymentOrderId, "SetBankAuto", "1");
  Set(kPaymentOrderId, "BankBik", "044525225");
  EXPECT_FALSE(OwnRequisitesEmpty(OwnRequisites(profile_)));
  EXPECT_FALSE(OwnRequisitesFillNewOrders(profile_));
  EXPECT_TRUE(FieldValue(NewOrder(), "PLAT_INN").empty());
  ASSERT_TRUE(StoreOwnRequisites(profile_, OwnRequisites(profile_)));
  EXPECT_TRUE(OwnRequisitesFillNewOrders(profile_));
  EXPECT_EQ(FieldValue(NewOrder(), "PLAT_INN"), "7707083893");
}

TEST_F(AutoFill, OwnRequisitesAreEmptyOnlyWithoutNameInnAccountAndBik) {
  for (const char* code : {"PLAT_NAME", "PLAT_INN", "PLAT_ACC", "BPLT_BIC"}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(OwnRequisitesEmpty({{code, "1"}}));
  }
  EXPECT_TRUE(OwnRequisitesEmpty({{"PLAT_KPP", "773601001"}, {"BPLT_NAME", W("Банк")}}))
      << "a KPP or a bank's name alone names no organisation";
}

}  // namespace
