#include <gtest/gtest.h>

#include "forms/DocumentFromSample.h"
#include "core/FormIdentity.h"
#include "tests/forms/FormLogicFixture.h"
#include "tests/common/TestText.h"

namespace {

class DocumentFromSampleTest : public FormLogicTest {};

TEST_F(DocumentFromSampleTest, AnOrderKeepsEverythingButItsNumberDateAndTermWhichComeFromTheAutoFill) {
  SetToday(5, 3, 2026);
  ASSERT_TRUE(profile_.WriteString(kPaymentOrderId, "StartNo", "41"));
  ASSERT_TRUE(profile_.WriteString(kPaymentOrderId, "SetSrokAuto", "1"));
  ASSERT_TRUE(profile_.WriteString(kPaymentOrderId, "SrokPlus", "3"));
  const FieldMap sample = {{"NDOC", "315"},          {"DOC_DATE", "16.02.2026"}, {"SROK", "20.02.2026"},
                           {"POLU_NAME", W("ООО «Лютик»")}, {"POLU_INN", "5260123456"}, {"SUM_NUMB", "150000-00"},
                           {"NDS", W("Аренда за февраль")}, {"NDS_PR", "10"},     {"SSTATUS", "08"}};
  const FieldMap made = DocumentFromSample(kPaymentOrderId, sample, profile_);
  EXPECT_EQ(made.at("NDOC"), "41");
  EXPECT_EQ(made.at("DOC_DATE"), "05.03.2026");
  EXPECT_EQ(made.at("SROK"), "08.03.2026");
  EXPECT_EQ(U(made.at("POLU_NAME")), "ООО «Лютик»");
  EXPECT_EQ(made.at("SUM_NUMB"), "150000-00");
  EXPECT_EQ(U(made.at("NDS")), "Аренда за февраль");
  EXPECT_EQ(made.at("NDS_PR"), "10") << "the sample's VAT rate wins over the default";
  EXPECT_EQ(made.at("SSTATUS"), "08");
  EXPECT_TRUE(made.contains("PLAT_ACC")) << "every field of the form is there";
  EXPECT_EQ(profile_.ReadInt(kPaymentOrderId, "StartNo", 0), 41) << "as for Ctrl+N, the number is taken when kept";
}

TEST_F(DocumentFromSampleTest, FreshValuesTheAutoFillLeavesOutAreEmptyNotCopied) {
  ASSERT_TRUE(profile_.WriteString(kPaymentRequestId, "SetNumAuto", "0"));
  ASSERT_TRUE(profile_.WriteString(kPaymentRequestId, "SetDateAuto", "0"));
  const FieldMap sample = {{"NDOC", "48"}, {"DOC_DATE", "2.3.2026"}, {"SROC_AR", "05.03.2026"},
                           {"SROK_AC", "05.03.2026"}, {"USL_OPLAT", "2"}, {"POLU_INN", "5260123456"}};
  const FieldMap made = DocumentFromSample(kPaymentRequestId, sample, profile_);
  EXPECT_EQ(made.at("NDOC"), "");
  EXPECT_EQ(made.at("DOC_DATE"), "");
  for (const std::string_view code : FreshDocumentCodes())
    EXPECT_NE(FieldValue(made, code), FieldValue(sample, code).empty() ? "-" : FieldValue(sample, code)) << code;
  EXPECT_EQ(made.at("USL_OPLAT"), "2");
  EXPECT_EQ(made.at("POLU_INN"), "5260123456");
}

TEST_F(DocumentFromSampleTest, TheSampleGivesEverythingButItsFreshValues) {
  const FieldMap sample = {{"NDOC", "48"}, {"DOC_DATE", "2.3.2026"}, {"SROK", "9.3.2026"}, {"SROC_AR", "5"},
                           {"SROK_AC", "5"}, {"USL_OPLAT", "2"}, {"POLU_INN", "5260123456"}};
  EXPECT_EQ(SampleValues(sample), (FieldMap{{"POLU_INN", "5260123456"}, {"USL_OPLAT", "2"}}));
}

TEST_F(DocumentFromSampleTest, AnUnknownFormGivesNothing) {
  EXPECT_TRUE(DocumentFromSample("9999999", {{"NDOC", "1"}}, profile_).empty());
}

}  // namespace
