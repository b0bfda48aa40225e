#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RequisiteChecks.h"
#include "TestText.h"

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

TEST(RequisiteFormatChecks, AcceptAndRejectByLengthAndCharacters) {
  const std::string twenty(20, '4');
  const FormatCase cases[] = {
      CHECK_CASE(CheckInnFormat, "7707083893", true),
      CHECK_CASE(CheckInnFormat, "500100732259", true),
      CHECK_CASE(CheckInnFormat, "12345678901", false),
      CHECK_CASE(CheckInnFormat, "123456789", false),
      CHECK_CASE(CheckInnFormat, "1234567890123", false),
      CHECK_CASE(CheckInnFormat, "123456789A", false),
      CHECK_CASE(CheckInnFormat, "A234567890", false),
      CHECK_CASE(CheckInnFormat, "12345678A0", false),
      CHECK_CASE(CheckInnFormat, "1234567(8)", true),
      CHECK_CASE(CheckInnFormat, "123456789(0)", true),
      CHECK_CASE(CheckInnFormat, "12345678(0)", false),
      CHECK_CASE(CheckInnFormat, "1234567(A)", false),
      CHECK_CASE(CheckInnFormat, "1234567(89", false),
      CHECK_CASE(CheckInnFormat, "1234567)8(", false),
      CHECK_CASE(CheckInnFormat, "12", false),
      CHECK_CASE(CheckInnFormat, "", false),

      CHECK_CASE(CheckKppFormat, "", false),
      CHECK_CASE(CheckKppFormat, "0", true),
      CHECK_CASE(CheckKppFormat, "773601001", true),
      CHECK_CASE(CheckKppFormat, "7736AB001", true),
      CHECK_CASE(CheckKppFormat, "77360100", false),
      CHECK_CASE(CheckKppFormat, "7736010011", false),

      CHECK_CASE(CheckAccountFormat, "", true),
      CHECK_CASE(CheckAccountFormat, twenty, true),
      CHECK_CASE(CheckAccountFormat, std::string(19, '4'), false),
      CHECK_CASE(CheckAccountFormat, std::string(21, '4'), false),
      CHECK_CASE(CheckAccountFormat, std::string(20, 'x'), true),

      CHECK_CASE(CheckRubleAccount, "40702810900000000001", true),
      CHECK_CASE(CheckRubleAccount, "40702840900000000001", false),
      CHECK_CASE(CheckRubleAccount, "40708810", true),
      CHECK_CASE(CheckRubleAccount, "4070281", false),
      CHECK_CASE(CheckRubleAccount, "81040702", false),
      CHECK_CASE(CheckRubleAccount, "", false),
      // Treasury accounts carry the ruble as 643; other accounts must not.
      CHECK_CASE(CheckRubleAccount, "03100643000000018500", true),
      CHECK_CASE(CheckRubleAccount, "03212643000000012700", true),
      CHECK_CASE(CheckRubleAccount, "03100840000000018500", false),
      CHECK_CASE(CheckRubleAccount, "03100978000000018500", false),
      CHECK_CASE(CheckRubleAccount, "03100810000000018500", true),
      CHECK_CASE(CheckRubleAccount, "40702643900000000001", false),
      CHECK_CASE(CheckRubleAccount, "30100643000000018500", false),
      CHECK_CASE(CheckRubleAccount, "00300643000000018500", false),
      CHECK_CASE(CheckRubleAccount, "0310064", false),

      CHECK_CASE(CheckKbkFormat, "0", true),
      CHECK_CASE(CheckKbkFormat, "", true),
      CHECK_CASE(CheckKbkFormat, std::string(19, '1'), true),
      CHECK_CASE(CheckKbkFormat, "18201061201010000510", true),
      CHECK_CASE(CheckKbkFormat, std::string(21, '1'), false),

      CHECK_CASE(CheckOkatoFormat, "0", true),
      CHECK_CASE(CheckOkatoFormat, "", true),
      CHECK_CASE(CheckOkatoFormat, "4538600", false),
      CHECK_CASE(CheckOkatoFormat, "45386000", true),
      CHECK_CASE(CheckOkatoFormat, "45386000001", true),
      CHECK_CASE(CheckOkatoFormat, "453860000012", false),

      CHECK_CASE(IsAllDigits, "", true),
      CHECK_CASE(IsAllDigits, "0123456789", true),
      CHECK_CASE(IsAllDigits, "12 3", false),
      CHECK_CASE(IsAllDigits, "12a", false),
      CHECK_CASE(IsAllDigits, "12з", false),
      CHECK_CASE(IsAllDigits, "№1", false),
      CHECK_CASE(IsAllDigits, "-1", false),
  };
  for (const auto& c : cases) EXPECT_EQ(c.function(W(c.text)), c.valid) << c.check << "(\"" << c.text << "\")";
}

TEST(CheckTaxBasis, AcceptsExactlyTheListedBases) {
  for (const char* basis : {"0", "ТП", "ЗД", "ТР", "РС", "ОТ", "РТ", "ВУ", "ПР", "АП", "АР"})
    EXPECT_TRUE(CheckTaxBasis(W(basis))) << basis;
  for (const char* basis : {"", "тп", "Тп", "ТП ", " ТП", "00", "TP", "ДЕ", "ТПЗД"})
    EXPECT_FALSE(CheckTaxBasis(W(basis))) << basis;
}

}  // namespace
