#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FileAccess.h"
#include "forms/PaymentOrderFromQr.h"
#include "forms/PaymentQr.h"
#include "forms/PaymentQrReading.h"
#include "tests/common/TestText.h"
#include "vocab/BankDirectory.h"
#include "vocab/CompiledBankDirectory.h"

namespace {

BankRecord Bank(const char* bik, const char* name, const char* place, const char* account) {
  BankRecord record;
  record.bik = bik;
  record.name = W(name);
  record.placeType = W("г");
  record.place = W(place);
  record.participantType = "20";
  record.accounts.push_back({account, "CRSA", {}, {}, false, {}});
  record.text = W(std::string(name) + " г. " + place);
  return record;
}

class PaymentOrderFromQrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto compiled = CompiledBankDirectory::FromBytes(
        CompileBankDirectory({Bank("044030790", "ПАО \"БАНК \"САНКТ-ПЕТЕРБУРГ\"", "Санкт-Петербург",
                                   "30101810900000000790"),
                              Bank("044525225", "ПАО Сбербанк", "Москва", "30101810400000000225")},
                             BankDirectoryInfo{"ED807", "01.01.2026", false, "test.xml", 0, 0}),
        error);
    ASSERT_TRUE(compiled) << error;
    directory.Use(std::move(*compiled));
  }

  static PaymentQrReading Read(const std::string& utf8) {
    PaymentQrReading reading = ReadPaymentQrString(utf8);
    EXPECT_TRUE(reading.Ok()) << U(reading.fault);
    return reading;
  }

  BankDirectory directory;
};

TEST_F(PaymentOrderFromQrTest, FillsThePayeeTheSumThePurposeAndTheBudgetFields) {
  const PaymentOrderFromQr order = MakePaymentOrderFromQr(
      Read("ST00012|Name=УФК по г. Москве (ИФНС № 7708)|PersonalAcc=03100643000000017300|BankName=x|"
           "BIC=044525225|CorrespAcc=30101810400000000225|PayeeINN=7708123456|KPP=770801001|PayerINN=7701000001|"
           "DrawerStatus=01|CBC=18210101011011000110|OKTMO=45382000|PaytReason=ТП|TaxPeriod=МС.03.2026|DocNo=0|"
           "DocDate=0|TaxPaytKind=0|UIN=18210101011011000110123|Purpose=Налог|Sum=5|LastName=Иванов"),
      nullptr);
  const FieldMap expected = {{"POLU_NAME", W("УФК по г. Москве (ИФНС № 7708)")},
                             {"POLU_ACC", "03100643000000017300"},
                             {"BPOL_NAME", "x"},
                             {"BPOL_BIC", "044525225"},
                             {"BPOL_ACC", "30101810400000000225"},
                             {"POLU_INN", "7708123456"},
                             {"POLU_KPP", "770801001"},
                             {"SSTATUS", "01"},
                             {"CODBCLAS", "18210101011011000110"},
                             {"CODOKATO", "45382000"},
                             {"NALPLAT", W("ТП")},
                             {"NALPER", W("МС.03.2026")},
                             {"NDNAL", "0"},
                             {"DDNAL", "0"},
                             {"TYPNAL", "0"},
                             {"CODE", "18210101011011000110123"},
                             {"NDS", W("Налог")},
                             {"SUM_NUMB", "0-05"}};
  EXPECT_EQ(order.fields, expected);
  EXPECT_EQ(order.payerInn, "7701000001");
  EXPECT_TRUE(order.warnings.empty());
}

TEST_F(PaymentOrderFromQrTest, TheSumFieldHoldsRublesAndKopecks) {
  for (const auto& [kopecks, field] : std::vector<std::pair<std::string, std::string>>{
           {"225000", "2250-00"}, {"5", "0-05"}, {"100", "1-00"}, {"0012345", "123-45"}, {"0", "0-00"}})
    EXPECT_EQ(KopecksAsFieldSum(kopecks), field) << kopecks;
}

TEST_F(PaymentOrderFromQrTest, TheDirectoryWinsOverTheCodesBankAndSaysWhatDiffered) {
  struct Case {
    std::string bank;      // BankName|CorrespAcc of the code
    std::string name;      // the order's bank name
    std::string account;   // the order's correspondent account
    std::vector<std::string> warned;  // parts of the warnings, in order
  };
  const std::vector<Case> cases = {
      {"ПАО Сбербанк г. Москва|CorrespAcc=30101810400000000225", "ПАО Сбербанк г. Москва", "30101810400000000225", {}},
      // The place left out, another letter case and quotes: the same bank, no warning.
      {"пао \"сбербанк\"|CorrespAcc=30101810400000000225", "ПАО Сбербанк г. Москва", "30101810400000000225", {}},
      {"ООО Другой банк|CorrespAcc=30101810400000000225",
       "ПАО Сбербанк г. Москва",
       "30101810400000000225",
       {"Банк получателя в коде «ООО Другой банк», в справочнике «ПАО Сбербанк г. Москва»"}},
      {"ПАО Сбербанк|CorrespAcc=30101810000000000001",
       "ПАО Сбербанк г. Москва",
       "30101810400000000225",
       {"Корр. счет банка получателя в коде 30101810000000000001, в справочнике 30101810400000000225"}},
      {"ПАО Сбербанк|CorrespAcc=0", "ПАО Сбербанк г. Москва", "30101810400000000225", {"в коде 0, в справочнике"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    const PaymentOrderFromQr order = MakePaymentOrderFromQr(
        Read("ST00012|Name=ООО Ромашка|PersonalAcc=40702810138250123017|BIC=044525225|BankName=" + c.bank),
        &directory);
    EXPECT_EQ(FieldValue(order.fields, "BPOL_NAME"), W(c.name));
    EXPECT_EQ(FieldValue(order.fields, "BPOL_ACC"), c.account);
    ASSERT_EQ(order.warnings.size(), c.warned.size());
    for (std::size_t i = 0; i < c.warned.size(); ++i)
      EXPECT_NE(order.warnings[i].find(W(c.warned[i])), std::string::npos) << U(order.warnings[i]);
  }
}

TEST_F(PaymentOrderFromQrTest, ABikTheDirectoryLacksKeepsTheCodesBankWithAWarning) {
  const PaymentOrderFromQr order = MakePaymentOrderFromQr(
      Read("ST00012|Name=A|PersonalAcc=40702810138250123017|BankName=Банк|BIC=049999999|"
           "CorrespAcc=30101810400000000999"),
      &directory);
  EXPECT_EQ(FieldValue(order.fields, "BPOL_NAME"), W("Банк"));
  EXPECT_EQ(FieldValue(order.fields, "BPOL_ACC"), "30101810400000000999");
  ASSERT_EQ(order.warnings.size(), 1u);
  EXPECT_NE(order.warnings[0].find(W("БИК 049999999 нет в справочнике")), std::string::npos);
}

// The order made from a code writes the same code again, byte for byte, in each code page.
TEST_F(PaymentOrderFromQrTest, TheOrderWritesBackTheCodeItWasMadeFrom) {
  std::vector<std::string> codes = {
      "ST00011|Name=A|PersonalAcc=40702810138250123017|BankName=B|BIC=044525225|CorrespAcc=30101810400000000225"};
  for (const char* file : {"ofstudio_tanc_peterburg_cp1251.bin", "ofstudio_tanc_peterburg_utf8.txt",
                           "ofstudio_tanc_peterburg_koi8r.bin"}) {
    std::error_code error;
    codes.push_back(ReadWholeFile(std::filesystem::path(VYR_TEST_DATA_DIR) / "forms" / "qr" / file, error).value());
  }
  codes.push_back(BuildPaymentQrString(MakePaymentOrderFromQr(Read(
      "ST00012|Name=УФК (ИФНС)|PersonalAcc=03100643000000017300|BankName=x|BIC=044525225|CorrespAcc=40102810545370000003|"
      "PayeeINN=7708123456|KPP=770801001|DrawerStatus=01|CBC=18210101011011000110|OKTMO=45382000|"
      "PaytReason=ТП|TaxPeriod=МС.03.2026|DocNo=0|DocDate=0|TaxPaytKind=0|UIN=1821|Purpose=Налог|Sum=5"),
      nullptr).fields, QrCodePage::Utf8).bytes);
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    const PaymentQrReading reading = ReadPaymentQrString(code);
    ASSERT_TRUE(reading.Ok());
    EXPECT_EQ(BuildPaymentQrString(MakePaymentOrderFromQr(reading, nullptr).fields, reading.codePage).bytes, code);
  }
}

}  // namespace
