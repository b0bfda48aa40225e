#include <gtest/gtest.h>

#include "tests/forms/FormLogicFixture.h"
#include "forms/TaxFields.h"
#include "tests/common/TestText.h"

namespace {

using TaxFields = FormLogicTest;

// Field 110 (TYPNAL) is no longer filled; Код (22) says "0" when a budget payment has no УИН.
constexpr std::string_view kDependent[] = {"PLAT_KPP", "POLU_KPP", "CODBCLAS", "CODOKATO", "NALPLAT",
                                           "NALPER",   "NDNAL",    "DDNAL",    "CODE"};

TEST_F(TaxFields, AStatusFillsTheEmptyTaxFieldsWithZeroAndKeepsTheOthers) {
  FieldMap fields{{"SSTATUS", "01"}, {"CODBCLAS", "18210102010011000110"}, {"PLAT_KPP", "770101001"},
                  {"CODOKATO", ""}};
  CompleteTaxFields(fields);
  for (std::string_view code : kDependent) {
    if (code == "CODBCLAS" || code == "PLAT_KPP") continue;
    EXPECT_EQ(FieldValue(fields, code), "0") << code;
  }
  EXPECT_EQ(FieldValue(fields, "TYPNAL"), "");
  EXPECT_EQ(fields.at("CODBCLAS"), "18210102010011000110");
  EXPECT_EQ(fields.at("PLAT_KPP"), "770101001");
  EXPECT_EQ(fields.at("SSTATUS"), "01");
}

TEST_F(TaxFields, NoStatusClearsTheZerosAndKeepsRealValues) {
  FieldMap fields;
  for (std::string_view code : kDependent) fields[std::string(code)] = "0";
  fields["NDNAL"] = "15";
  fields["CODE"] = "00";
  fields["NDS"] = "0";
  CompleteTaxFields(fields);
  for (std::string_view code : kDependent) {
    if (code == "NDNAL" || code == "CODE") continue;
    EXPECT_EQ(FieldValue(fields, code), "") << code;
  }
  EXPECT_EQ(fields.at("NDNAL"), "15");
  EXPECT_EQ(fields.at("CODE"), "00");
  EXPECT_EQ(fields.at("NDS"), "0");  // not a tax field
}

TEST_F(TaxFields, FillAndClearAgainRoundTrip) {
  FieldMap fields{{"SSTATUS", "02"}, {"CODOKATO", "45286560"}};
  CompleteTaxFields(fields);
  EXPECT_EQ(fields.at("NALPLAT"), "0");
  fields["SSTATUS"] = "";
  CompleteTaxFields(fields);
  EXPECT_EQ(fields.at("NALPLAT"), "");
  EXPECT_EQ(fields.at("CODOKATO"), "45286560");
}

TEST_F(TaxFields, ExpandTheQuickEntryOfTheTaxPeriod) {
  SetToday(15, 8, 2003);
  FieldMap fields{{"NALPER", W("кв")}};
  CompleteTaxFields(fields);
  EXPECT_EQ(fields.at("NALPER"), W("КВ.03.2003"));

  fields = {{"SSTATUS", "01"}, {"NALPER", "150703"}};
  CompleteTaxFields(fields);
  EXPECT_EQ(fields.at("NALPER"), "15.07.2003");
}

// Eight digits are a date typed without its points, unless they are a customs office's code:
// the payment's КБК is the customs service's (153...), or the digits make no date.
TEST_F(TaxFields, KeepACustomsOfficesCodeInTheTaxPeriodAsTyped) {
  SetToday(2, 1, 2027);
  const struct {
    const char* kbk;
    const char* typed;
    const char* kept;
  } cases[] = {
      {"18210102010011000110", "10000010", "10000010"},
      {"18210102010011000110", "10702000", "10702000"},
      {"15310102010011000110", "10012026", "10012026"},
      {"18210102010011000110", "10012026", "10.01.2026"},
      {"0", "01122026", "01.12.2026"},
  };
  for (const auto& c : cases) {
    FieldMap fields{{"SSTATUS", "06"}, {"CODBCLAS", c.kbk}, {"NALPER", c.typed}};
    CompleteTaxFields(fields);
    EXPECT_EQ(fields.at("NALPER"), c.kept) << c.kbk << " " << c.typed;
  }
}

}  // namespace
