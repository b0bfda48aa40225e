// Our own organisation's requisites taken from a file of the bank client: the statement's own
// party, the payer of exported payment orders, the payee of payment requests; and the reasons
// when a file names none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exchange/OwnRequisitesFromFile.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

std::filesystem::path Sample(const char* name) {
  return std::filesystem::path(VYR_TEST_DATA_DIR) / "exchange" / "samples" / name;
}

struct FileCase {
  const char* name;
  const char* file;
  FieldMap expected;  // UTF-8 values
};

class OwnRequisitesOfSamples : public ::testing::TestWithParam<FileCase> {};

TEST_P(OwnRequisitesOfSamples, AreThoseOfTheFilesOwnSide) {
  std::string reason;
  const auto found = OwnRequisitesFromBankFile(Sample(GetParam().file), reason);
  ASSERT_TRUE(found.has_value()) << U(reason);
  for (const auto& [code, value] : GetParam().expected) EXPECT_EQ(U(FieldValue(*found, code)), value) << code;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, OwnRequisitesOfSamples,
    ::testing::Values(
        // A statement: the payer of its debits, the account of its section.
        FileCase{"Statement",
                 "dronm-clbnk_kl_to_1c.txt",
                 {{"PLAT_NAME", "ООО \"Наеб\""},
                  {"PLAT_INN", "7777777777"},
                  {"PLAT_KPP", "770401001"},
                  {"PLAT_ACC", "40702810000000074935"},
                  {"BPLT_BIC", "044525411"},
                  {"BPLT_ACC", "30101810145250000411"}}},
        // Payment orders for the bank: their payer.
        FileCase{"ExportedOrders",
                 "dronm-clbnk_to_bank.txt",
                 {{"PLAT_NAME", "ООО \"Рога и Копыта\""},
                  {"PLAT_INN", "1234567891"},
                  {"PLAT_ACC", "12345678901234567890"},
                  {"BPLT_BIC", "123456789"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OwnRequisitesFromBankFile, ThePayeeOfAPaymentRequestIsTheOrganisation) {
  TemporaryFolder folder;
  const auto file = folder / "requests.txt";
  WriteBytes(file, W("1CClientBankExchange\r\nВерсияФормата=1.03\r\nКодировка=Windows\r\n"
                     "СекцияДокумент=Платежное требование\r\nНомер=3\r\nДата=10.12.2026\r\nСумма=100.00\r\n"
                     "ПлательщикИНН=7725088527\r\nПлательщик1=АО \"Лютик\"\r\nПлательщикСчет=40706810900000064381\r\n"
                     "ПолучательИНН=7707083893\r\nПолучатель1=ООО \"Ромашка\"\r\nПолучательКПП=773601001\r\n"
                     "ПолучательСчет=40702810938120061991\r\nПолучательБИК=044525225\r\n"
                     "ПолучательКорсчет=30101810400000000225\r\nКонецДокумента\r\nКонецФайла\r\n"));
  std::string reason;
  const auto found = OwnRequisitesFromBankFile(file, reason);
  ASSERT_TRUE(found.has_value()) << U(reason);
  EXPECT_EQ(U(FieldValue(*found, "PLAT_NAME")), "ООО \"Ромашка\"");
  EXPECT_EQ(FieldValue(*found, "PLAT_INN"), "7707083893");
  EXPECT_EQ(FieldValue(*found, "PLAT_KPP"), "773601001");
  EXPECT_EQ(FieldValue(*found, "PLAT_ACC"), "40702810938120061991");
  EXPECT_EQ(FieldValue(*found, "BPLT_BIC"), "044525225");
}

TEST(OwnRequisitesFromBankFile, AFileThatNamesNoOrganisationSaysWhy) {
  TemporaryFolder folder;
  WriteBytes(folder / "letter.txt", "Dear colleagues,\r\n");
  struct Case {
    std::filesystem::path file;
    const char* reason;  // the start of it, UTF-8
  };
  // Two accounts, and the only operation is of neither: the documents of a statement are no
  // organisation's of its own.
  WriteBytes(folder / "other.txt",
             W("1CClientBankExchange\r\nВерсияФормата=1.03\r\nКодировка=Windows\r\n"
               "СекцияРасчСчет\r\nРасчСчет=40702810938120061991\r\nКонецРасчСчет\r\n"
               "СекцияРасчСчет\r\nРасчСчет=40702810938120061992\r\nКонецРасчСчет\r\n"
               "СекцияДокумент=Платежное поручение\r\nНомер=1\r\nДата=01.12.2026\r\nСумма=1.00\r\n"
               "ПлательщикСчет=40706810900000064381\r\nДатаСписано=01.12.2026\r\nПлательщикИНН=7725088527\r\n"
               "Плательщик1=АО \"Лютик\"\r\nПолучательСчет=40702810900000000001\r\nКонецДокумента\r\nКонецФайла\r\n"));
  const Case cases[] = {
      {folder / "other.txt", "В выписке «other.txt» нет операций ее счета"},
      {Sample("odoo-ru_1c_to_kl-win-min-example.txt"), "В файле «odoo-ru_1c_to_kl-win-min-example.txt» нет реквизитов"},
      {folder / "letter.txt", "Файл «letter.txt» не в формате обмена с банком"},
      {folder / "missing.txt", "Не удалось прочитать файл «missing.txt»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    std::string reason;
    EXPECT_FALSE(OwnRequisitesFromBankFile(c.file, reason).has_value());
    EXPECT_TRUE(U(reason).starts_with(c.reason)) << U(reason);
  }
}

}  // namespace
