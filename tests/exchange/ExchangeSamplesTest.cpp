// Files written by banks and accounting programs (tests/exchange/samples, PROVENANCE.md):
// the documents they hold and the values they show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exchange/BankExchange.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

ExchangeReadResult ReadSample(std::string_view name) {
  return ReadExchangeText(ReadBytes(std::filesystem::path(VYR_TEST_DATA_DIR) / "exchange" / "samples" / name));
}

std::string Field(const ExchangeReadResult& read, std::size_t document, std::string_view code) {
  return U(FieldValue(read.documents.at(document).document.fields, code));
}

TEST(ExchangeSamples, BankStatementWithABankOrderAndTwoPaymentOrders) {
  const ExchangeReadResult read = ReadSample("dronm-clbnk_kl_to_1c.txt");
  ASSERT_TRUE(read.isExchangeFile);
  ASSERT_EQ(read.documents.size(), 2u);
  ASSERT_EQ(read.skipped.size(), 2u);
  EXPECT_EQ(read.skipped[0].line, 11u);
  EXPECT_EQ(U(read.skipped[0].kind), "СекцияРасчСчет");
  EXPECT_EQ(read.skipped[1].line, 20u);
  EXPECT_EQ(U(read.skipped[1].kind), "Банковский ордер");
  EXPECT_TRUE(read.unread.empty());
  EXPECT_EQ(read.documents[0].line, 86u);
  EXPECT_EQ(Field(read, 0, "NDOC"), "1");
  EXPECT_EQ(Field(read, 0, "DOC_DATE"), "09.01.2024");
  EXPECT_EQ(Field(read, 0, "SUM_NUMB"), "13056-00");
  EXPECT_EQ(Field(read, 0, "SUM_TEXT"), "Тринадцать тысяч пятьдесят шесть рублей 00 копеек");
  EXPECT_EQ(Field(read, 0, "PLAT_INN"), "7123456789");
  EXPECT_EQ(Field(read, 0, "PLAT_NAME"), "ООО \"Рога и копыта\"");
  EXPECT_EQ(Field(read, 0, "PLAT_ACC"), "40702810000000077777");
  EXPECT_EQ(Field(read, 0, "PLAT_KPP"), "770401001");
  EXPECT_EQ(Field(read, 0, "BPLT_BIC"), "044525411");
  EXPECT_EQ(Field(read, 0, "BPLT_NAME"), "ФИЛИАЛ \"ЦЕНТРАЛЬНЫЙ\" БАНКА ВТБ (ПАО)");
  EXPECT_EQ(Field(read, 0, "POLU_INN"), "7123456789012");
  EXPECT_EQ(Field(read, 0, "POLU_NAME"), "ИП Пупкин О.А.");
  EXPECT_EQ(Field(read, 0, "POLU_ACC"), "40702810267020000630");
  EXPECT_EQ(Field(read, 0, "BPOL_BIC"), "047102651");
  EXPECT_EQ(Field(read, 0, "NDS"), "Оплата по заказу клиента №9614, НДС не облагается");
  EXPECT_EQ(Field(read, 0, "OCHER"), "5");
  EXPECT_EQ(Field(read, 0, "DDNAL"), "0");
  EXPECT_EQ(Field(read, 1, "NDOC"), "2");
  EXPECT_EQ(Field(read, 1, "SUM_NUMB"), "150000-00");
}

TEST(ExchangeSamples, AccountingProgramExportWithoutKindsAndAUtf8Trailer) {
  const ExchangeReadResult read = ReadSample("dronm-clbnk_to_bank.txt");
  ASSERT_TRUE(read.isExchangeFile);
  ASSERT_EQ(read.documents.size(), 2u);
  EXPECT_TRUE(read.skipped.empty());
  EXPECT_TRUE(read.unread.empty());
  EXPECT_EQ(read.documents[0].document.formId, "0401060");
  EXPECT_EQ(Field(read, 0, "SUM_NUMB"), "175000-00");
  // ПлательщикРасчСчет without ПлательщикСчет, ПолучательСчет without ПолучательРасчСчет.
  EXPECT_EQ(Field(read, 0, "PLAT_ACC"), "12345678901234567890");
  EXPECT_EQ(Field(read, 0, "POLU_ACC"), "12345678901234567890");
  EXPECT_EQ(Field(read, 0, "BPLT_NAME"), "Объёббанк ОАО г. Москва");
  EXPECT_EQ(Field(read, 0, "VID_PL"), "Электронно");
  EXPECT_EQ(Field(read, 1, "SUM_NUMB"), "375-25");
  EXPECT_EQ(Field(read, 1, "NDS"), "За товары, по счету №777 на сумму 375-25 Plus NDS 111-16");
  // The UTF-8 "КонецФайла" at the end is read as what it says.
  bool trailerNoted = false;
  for (const std::string& note : read.notes) trailerNoted |= U(note).starts_with("строка 75:");
  EXPECT_TRUE(trailerNoted);
}

TEST(ExchangeSamples, BankStatementOfSevenPaymentOrders) {
  const ExchangeReadResult read = ReadSample("kilylabs_one_day.txt");
  ASSERT_TRUE(read.isExchangeFile);
  EXPECT_EQ(read.encoding, ExchangeEncoding::Windows1251);
  ASSERT_EQ(read.documents.size(), 7u);
  EXPECT_EQ(read.skipped.size(), 7u);  // balances and six bank orders
  EXPECT_EQ(Field(read, 0, "SUM_NUMB"), "2762-80");
  EXPECT_EQ(Field(read, 0, "BPLT_NAME"), "БАНК ВТБ 24 (Публичное акционерное общество) Г.МОСКВА");
  EXPECT_EQ(Field(read, 4, "BPLT_NAME"), "ПАО АКБ \"МЕТАЛЛИНВЕСТБАНК\" Г МОСКВА");
  EXPECT_EQ(Field(read, 6, "POLU_KPP"), "123123123");
  EXPECT_EQ(Field(read, 6, "SUM_NUMB"), "20000-00");
}

TEST(ExchangeSamples, TheSameStatementInUtf8UnderAWindowsHeaderReadsTheSame) {
  const ExchangeReadResult cp1251 = ReadSample("kilylabs_one_day.txt");
  const ExchangeReadResult utf8 = ReadSample("kilylabs_one_day_utf8.txt");
  EXPECT_EQ(utf8.encoding, ExchangeEncoding::Utf8);
  ASSERT_EQ(utf8.documents.size(), cp1251.documents.size());
  for (std::size_t i = 0; i < utf8.documents.size(); ++i)
    EXPECT_EQ(utf8.documents[i].document.fields, cp1251.documents[i].document.fields) << i;
  EXPECT_EQ(utf8.skipped.size(), cp1251.skipped.size());
}

TEST(ExchangeSamples, OldStatementWithBlankLinesAndLeadingSpaces) {
  const ExchangeReadResult read = ReadSample("odoo-ru_kl_to_1c.txt");
  ASSERT_TRUE(read.isExchangeFile);
  ASSERT_EQ(read.documents.size(), 1u);
  ASSERT_EQ(read.skipped.size(), 1u);
  EXPECT_EQ(read.documents[0].line, 20u);
  EXPECT_EQ(Field(read, 0, "NDOC"), "3");
  EXPECT_EQ(Field(read, 0, "DOC_DATE"), "31.03.2023");
  EXPECT_EQ(Field(read, 0, "SUM_NUMB"), "108159-12");
  EXPECT_EQ(Field(read, 0, "BPLT_NAME"), "Банк ГПБ (АО) г Москва");
  EXPECT_EQ(Field(read, 0, "VID_PL"), "электронно");
  EXPECT_EQ(Field(read, 0, "PLAT_KPP"), "000000002");
  EXPECT_TRUE(read.notes.empty());
}

TEST(ExchangeSamples, MinimalFileWithoutVersionOrEncodingHasNoDocuments) {
  const ExchangeReadResult read = ReadSample("odoo-ru_1c_to_kl-win-min-example.txt");
  EXPECT_TRUE(read.isExchangeFile);
  EXPECT_TRUE(read.documents.empty());
  EXPECT_TRUE(read.unread.empty());
  EXPECT_EQ(read.notes.size(), 1u);  // no version line
}

}  // namespace
