#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RequisiteChecks.h"
#include "tests/common/TestText.h"

namespace {

struct RequiredCase {
  const char* code;
  const char* message;  // UTF-8
};

// The required fields in the order their messages must appear.
const RequiredCase kRequired[] = {
    {"NDOC", "Отсутствует номер платежного поручения"},
    {"DOC_DATE", "Отсутствует или ошибочна дата оформления платежного поручения"},
    {"SUM_TEXT", "Отсутствует сумма платежа прописью"},
    {"SUM_NUMB", "Отсутствует сумма платежа цифрами"},
    {"PLAT_INN", "Отсутствует ИНН плательщика"},
    {"PLAT_NAME", "Отсутствует наименование плательщика"},
    {"PLAT_ACC", "Отсутствует номер лицевого счета плательщика"},
    {"BPLT_NAME", "Отсутствует наименование банка плательщика"},
    {"BPLT_BIC", "Отсутствует БИК банка плательщика"},
    {"BPOL_NAME", "Отсутствует наименование банка получателя"},
    {"BPOL_BIC", "Отсутствует БИК банка получателя"},
    {"POLU_INN", "Отсутствует ИНН получателя"},
    {"POLU_NAME", "Отсутствует наименование получателя"},
    {"POLU_ACC", "Отсутствует номер лицевого счета получателя"},
    {"NDS", "Отсутствует назначение платежа"},
};

FieldMap FilledDocument() {
  FieldMap fields;
  for (const auto& entry : kRequired) fields[entry.code] = "1";
  return fields;
}

std::vector<std::string> InUtf8(const ErrorList& errors) {
  std::vector<std::string> out;
  for (const auto& message : errors) out.push_back(U(message));
  return out;
}

TEST(CheckRequiredFields, FindsNothingMissingInAFilledDocument) {
  ErrorList errors;
  EXPECT_EQ(CheckRequiredFields(FilledDocument(), errors), 0u);
  EXPECT_TRUE(errors.empty());
}

TEST(CheckRequiredFields, NamesEachEmptyOrAbsentFieldWithItsOwnMessage) {
  for (const auto& entry : kRequired) {
    for (bool absent : {true, false}) {
      FieldMap fields = FilledDocument();
      if (absent) fields.erase(entry.code); else fields[entry.code].clear();
      ErrorList errors;
      EXPECT_EQ(CheckRequiredFields(fields, errors), 1u) << entry.code;
      EXPECT_EQ(InUtf8(errors), std::vector<std::string>{entry.message}) << entry.code;
    }
  }
}

TEST(CheckRequiredFields, AppendsAllMessagesInTableOrderAfterEarlierOnes) {
  ErrorList errors{"earlier"};
  EXPECT_EQ(CheckRequiredFields(FieldMap{{"OTHER", "x"}}, errors), 15u);
  std::vector<std::string> expected{"earlier"};
  for (const auto& entry : kRequired) expected.push_back(entry.message);
  EXPECT_EQ(InUtf8(errors), expected);
}

TEST(CheckRequiredFields, CountsAValueOfSpacesAsFilled) {
  FieldMap fields = FilledDocument();
  fields["NDS"] = "   ";
  ErrorList errors;
  EXPECT_EQ(CheckRequiredFields(fields, errors), 0u);
}

using Check = bool (*)(std::string_view);

struct FormatCase {
  const char* check;
  Check function;
  std::string text;  // UTF-8
  bool valid;
};

#define CHECK_CASE(function, text, valid) FormatCase{#function, function, text, valid}

TEST(RequisiteFormatChecks, AcceptAndRejectByTheRulesInForce) {
  const FormatCase cases[] = {
      CHECK_CASE(CheckInnFormat, "7707083893", true),
      CHECK_CASE(CheckInnFormat, "500100732259", true),
      CHECK_CASE(CheckInnFormat, "0", true),
      CHECK_CASE(CheckInnFormat, "12345", true),  // КИО of a foreign organisation
      CHECK_CASE(CheckInnFormat, "1234", false),
      CHECK_CASE(CheckInnFormat, "0012345678", false),
      CHECK_CASE(CheckInnFormat, "001234567890", false),
      CHECK_CASE(CheckInnFormat, "12345678901", false),
      CHECK_CASE(CheckInnFormat, "1234567890123", false),
      CHECK_CASE(CheckInnFormat, "123456789A", false),
      CHECK_CASE(CheckInnFormat, "1234567(8)", false),
      CHECK_CASE(CheckInnFormat, "00", false),
      CHECK_CASE(CheckInnFormat, "00123", false),  // no КИО begins with «00» either
      CHECK_CASE(CheckInnFormat, "7799000005", true),  // digits 3-4 are an index since 2026
      CHECK_CASE(CheckInnFormat, "", false),

      CHECK_CASE(CheckKppFormat, "", false),
      CHECK_CASE(CheckKppFormat, "0", true),
      CHECK_CASE(CheckKppFormat, "773601001", true),
      CHECK_CASE(CheckKppFormat, "7736AB001", true),
      CHECK_CASE(CheckKppFormat, "7736ab001", false),
      CHECK_CASE(CheckKppFormat, "77A601001", false),
      CHECK_CASE(CheckKppFormat, "7736010A1", false),
      CHECK_CASE(CheckKppFormat, "7736ЖБ001", false),
      CHECK_CASE(CheckKppFormat, "77360100", false),
      CHECK_CASE(CheckKppFormat, "7736010011", false),
      CHECK_CASE(CheckKppFormat, "007701001", false),
      CHECK_CASE(CheckKppFormat, "000000000", false),

      CHECK_CASE(CheckAccountFormat, "", true),
      CHECK_CASE(CheckAccountFormat, "40702810900000000001", true),
      CHECK_CASE(CheckAccountFormat, "30232A10900000000001", true),
      CHECK_CASE(CheckAccountFormat, "30232D10900000000001", false),
      CHECK_CASE(CheckAccountFormat, std::string(19, '4'), false),
      CHECK_CASE(CheckAccountFormat, std::string(21, '4'), false),
      CHECK_CASE(CheckAccountFormat, std::string(20, 'x'), false),

      CHECK_CASE(CheckRubleAccount, "40702810900000000001", true),
      CHECK_CASE(CheckRubleAccount, "40702840900000000001", false),
      CHECK_CASE(CheckRubleAccount, "4070281", false),
      CHECK_CASE(CheckRubleAccount, "", false),
      // Treasury accounts are decided by their prefix and carry no 810.
      CHECK_CASE(CheckRubleAccount, "03100643000000018500", true),
      CHECK_CASE(CheckRubleAccount, "03212643000000012700", true),
      CHECK_CASE(CheckRubleAccount, "40702643900000000001", false),
      CHECK_CASE(CheckRubleAccount, "30100643000000018500", false),

      CHECK_CASE(CheckKbkFormat, "0", true),
      CHECK_CASE(CheckKbkFormat, "18201061201010000510", true),
      CHECK_CASE(CheckKbkFormat, "", false),
      CHECK_CASE(CheckKbkFormat, std::string(19, '1'), false),
      CHECK_CASE(CheckKbkFormat, std::string(21, '1'), false),
      CHECK_CASE(CheckKbkFormat, "1820106120101000051A", false),

      CHECK_CASE(CheckOktmoFormat, "0", true),
      CHECK_CASE(CheckOktmoFormat, "45386000", true),
      CHECK_CASE(CheckOktmoFormat, "45386000001", true),
      CHECK_CASE(CheckOktmoFormat, "", false),
      CHECK_CASE(CheckOktmoFormat, "4538600", false),
      CHECK_CASE(CheckOktmoFormat, "453860000", false),
      CHECK_CASE(CheckOktmoFormat, "453860000012", false),
      CHECK_CASE(CheckOktmoFormat, "4538600A", false),

      CHECK_CASE(CheckUinFormat, "0", true),
      CHECK_CASE(CheckUinFormat, "18203702140083959124", true),
      CHECK_CASE(CheckUinFormat, "424330352486400000000ЛС12", true),
      CHECK_CASE(CheckUinFormat, "2021730100412217000244871", true),
      CHECK_CASE(CheckUinFormat, "1820370214008395912A", false),
      CHECK_CASE(CheckUinFormat, "1820370214008395912", false),
      CHECK_CASE(CheckUinFormat, "42433035248640000000-ЛС12", false),
      CHECK_CASE(CheckUinFormat, "", false),
      CHECK_CASE(CheckUinFormat, "00", false),

      CHECK_CASE(IsAllDigits, "", true),
      CHECK_CASE(IsAllDigits, "0123456789", true),
      CHECK_CASE(IsAllDigits, "12 3", false),
      CHECK_CASE(IsAllDigits, "12з", false),
  };
  for (const auto& c : cases) EXPECT_EQ(c.function(W(c.text)), c.valid) << c.check << "(\"" << c.text << "\")";
}

// Values of public bank files, validators and GOST examples with the results their check
// digits give (the project's research: samples/checks/values_from_public_sources.csv).
TEST(CheckInnDigits, PassesRealInnsAndRefusesMadeUpOnes) {
  const struct {
    const char* inn;
    bool format;
    bool digits;
  } values[] = {
      {"7707049388", true, true},   {"7722698789", true, true},    {"2635028348", true, true},
      {"3819023623", true, true},   {"7415005658", true, true},    {"7842000011", true, true},
      {"7740000076", true, true},   {"5753029294", true, true},    {"1650136610", true, true},
      {"6154569327", true, true},   {"6164102186", true, true},    {"6154028007", true, true},
      {"7707083893", true, true},   {"6154021869", true, true},    {"6658508002", true, true},
      {"5070014849", true, true},   {"5032004159", true, true},    {"7718123456", true, false},
      {"7736654321", true, false},  {"123456789047", true, true},  {"1234567894", true, true},
      {"123456789037", true, false}, {"1234567895", true, false},  {"7725088527", true, true},
      {"7715034360", true, true},   {"7725088528", true, false},   {"7715034361", true, false},
      {"500100732259", true, true}, {"773399405589", true, true},  {"5024057742", true, true},
      {"7736050003", true, true},   {"123456789011", true, false}, {"001234567890", false, false},
      {"7777777777", true, false},  {"7123456789", true, false},   {"7123456789012", false, false},
      {"123123123123", true, false}, {"0", true, true},            {"7727406020", true, true},
  };
  for (const auto& v : values) {
    EXPECT_EQ(CheckInnFormat(v.inn), v.format) << v.inn;
    if (v.format) EXPECT_EQ(CheckInnDigits(v.inn), v.digits) << v.inn;
  }
}

TEST(CheckUinDigit, PassesPublishedUinsAndRefusesCorruptedOnes) {
  const struct {
    const char* uin;
    bool digit;
  } values[] = {
      {"18203702140083959124", true}, {"18810177170124069863", true}, {"18810177170712879661", true},
      {"18810177180708116003", true}, {"18810177200855150244", true}, {"18810177170325189254", true},
      {"18810177261100001001", false}, {"18810177220110012345", false},
      // One digit changed in a valid one.
      {"18203702140083959125", false}, {"18203702140083959104", false},
      // A 25-digit code is checked as banks check it (their validators apply the same digit);
      // real codes fail it, which is why the check only warns of them. Letters carry none.
      {"0316186910000000000000014", true}, {"0316186910000000000000015", false},
      {"2021730100412217000244871", false}, {"424330352486400000000ЛС12", true}, {"0", true},
  };
  for (const auto& v : values) EXPECT_EQ(CheckUinDigit(W(v.uin)), v.digit) << v.uin;
}

TEST(CheckTaxBasis, AcceptsTheBasesInForceOnly) {
  for (const char* basis : {"0", "ТП", "ЗД", "РС", "ОТ", "РТ", "ПБ", "ИН", "ТЛ", "ЗТ", "ПК", "00"})
    EXPECT_TRUE(CheckTaxBasis(W(basis))) << basis;
  // ТР, ПР, АП, АР and БФ were removed on 01.10.2021.
  for (const char* basis : {"ТР", "ПР", "АП", "АР", "БФ", "", "тп", "ТП ", "TP", "ТПЗД"})
    EXPECT_FALSE(CheckTaxBasis(W(basis))) << basis;
}

}  // namespace
