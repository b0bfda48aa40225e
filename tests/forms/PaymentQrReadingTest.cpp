#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/FileAccess.h"
#include "forms/PaymentQr.h"
#include "forms/PaymentQrReading.h"
#include "tests/common/TestText.h"

namespace {

const std::filesystem::path kVectors = std::filesystem::path(VYR_TEST_DATA_DIR) / "forms" / "qr";

std::string Vector(const char* name) {
  std::error_code error;
  const auto bytes = ReadWholeFile(kVectors / name, error);
  EXPECT_TRUE(bytes.has_value()) << name;
  return bytes.value_or(std::string());
}

// The payload strings of payloads.txt (UTF-8), the comment after the tab cut off.
std::vector<std::string> Payloads() {
  std::istringstream lines(Vector("payloads.txt"));
  std::vector<std::string> payloads;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    payloads.push_back(line.substr(0, line.find('\t')));
  }
  return payloads;
}

bool HasNote(const PaymentQrReading& reading, const std::string& part) {
  for (const std::string& note : reading.notes)
    if (note.find(part) != std::string::npos) return true;
  return false;
}

TEST(PaymentQrReading, ReadsThePublishedStringInEachOfTheThreeCodePages) {
  struct Case {
    const char* file;
    QrCodePage codePage;
  };
  for (const Case& c : {Case{"ofstudio_tanc_peterburg_cp1251.bin", QrCodePage::Windows1251},
                        Case{"ofstudio_tanc_peterburg_utf8.txt", QrCodePage::Utf8},
                        Case{"ofstudio_tanc_peterburg_koi8r.bin", QrCodePage::Koi8r}}) {
    SCOPED_TRACE(c.file);
    const PaymentQrReading reading = ReadPaymentQrString(Vector(c.file));
    ASSERT_TRUE(reading.Ok()) << U(reading.fault);
    EXPECT_EQ(reading.codePage, c.codePage);
    EXPECT_EQ(reading.Value("Name"), W("АНО \"Танцующий Петербург\""));
    EXPECT_EQ(reading.Value("BankName"), W("ПАО \"БАНК \"САНКТ-ПЕТЕРБУРГ\""));
    EXPECT_EQ(reading.Value("PersonalAcc"), "40703810990200000032");
    EXPECT_EQ(reading.Value("BIC"), "044030790");
    EXPECT_EQ(reading.Value("CorrespAcc"), "30101810900000000790");
    EXPECT_EQ(reading.Value("KPP"), "780201001");
    EXPECT_EQ(reading.Value("PayeeINN"), "7802532605");
    EXPECT_EQ(reading.Value("Purpose"), W("Оплата за участие в Swing & Snow 2022 REG 6821320/1106"));
    EXPECT_EQ(reading.Value("Sum"), "225000");
    EXPECT_TRUE(reading.unknown.empty());
  }
}

TEST(PaymentQrReading, CutsTheBytesAfterTheLastFieldAndSaysSo) {
  // The file ends in 0xA7 and a line feed after "Sum=100000".
  const PaymentQrReading reading = ReadPaymentQrString(Vector("aserdobintsev_win1251.txt"));
  ASSERT_TRUE(reading.Ok()) << U(reading.fault);
  EXPECT_EQ(reading.Value("Sum"), "100000");
  EXPECT_EQ(reading.Value("LastName"), W("Иванов"));
  EXPECT_EQ(reading.Value("PayerAddress"), W("г.Рязань ул.Ленина д.10 кв.15"));
  EXPECT_TRUE(HasNote(reading, W("лишние знаки: «§»")));
}

TEST(PaymentQrReading, TheSamplePayloadsReadOrFailAsTheyShould) {
  struct Case {
    std::string fault;       // part of the fault; empty when the string reads
    const char* key;         // a key to look at when it reads
    std::string value;
    std::size_t unknown;     // unknown keys kept
    std::string note;        // part of a note, when one is expected
  };
  const std::vector<Case> cases = {
      {"", "MiddleName", W("Иванович"), 0, ""},
      {"", "CorrespAcc", "30101810400000000225", 0, ""},
      {"", "BIC", "044525225", 2, ""},
      {"", "Name", W("ООО «Три кита»"), 1, W("без ключа: «fasfdsfsdfs»")},
      {W("«Наименование получателя» (Name)"), "", "", 0, ""},
      {W("признак «0»"), "", "", 0, ""},
      {"", "PersonalAcc", "12345678901234567890", 0, ""},
      {"", "BankName", W("ПАО \"БАНК \"САНКТ-ПЕТЕРБУРГ\""), 0, ""},
      {"", "Name", W("КПКГ \"\"Партнер\"\""), 0, ""},
  };
  const std::vector<std::string> payloads = Payloads();
  ASSERT_EQ(payloads.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("payload " + std::to_string(i + 1));
    const Case& c = cases[i];
    const PaymentQrReading reading = ReadPaymentQrString(payloads[i]);
    if (!c.fault.empty()) {
      EXPECT_NE(reading.fault.find(c.fault), std::string::npos) << U(reading.fault);
      continue;
    }
    ASSERT_TRUE(reading.Ok()) << U(reading.fault);
    EXPECT_EQ(reading.Value(c.key), c.value);
    EXPECT_EQ(reading.unknown.size(), c.unknown);
    if (!c.note.empty()) EXPECT_TRUE(HasNote(reading, c.note));
  }
}

TEST(PaymentQrReading, TakesKeysInAnyLetterCase) {
  const PaymentQrReading reading = ReadPaymentQrString(Payloads()[6]);
  ASSERT_TRUE(reading.Ok());
  EXPECT_EQ(reading.Value("Sum"), "456789");
  EXPECT_EQ(reading.Value("PayeeINN"), "1234567890");
  EXPECT_EQ(reading.Value("LastName"), W("Иванов И.И"));
  EXPECT_TRUE(reading.unknown.empty());
}

TEST(PaymentQrReading, NamesEachFaultOfTheRequiredFields) {
  const std::string good = "ST00011|Name=A|PersonalAcc=40702810138250123017|BankName=B|BIC=044525225|"
                           "CorrespAcc=30101810400000000225";
  struct Case {
    std::string text;
    std::string fault;  // empty: reads
  };
  const std::vector<Case> cases = {
      {good, ""},
      {good + "|Sum=12a", W("Поле Sum платежной строки неверно: «12a»")},
      {"ST00011|Name=A|PersonalAcc=4070281013825012301|BankName=B|BIC=044525225|CorrespAcc=0",
       W("Поле PersonalAcc")},
      {"ST00011|Name=A|PersonalAcc=40702810138250123017|BankName=B|BIC=04452522X|CorrespAcc=0", W("Поле BIC")},
      {"ST00011|Name=A|PersonalAcc=40702810138250123017|BankName=B|BIC=044525225|CorrespAcc=0", ""},
      {"ST00011|Name= |PersonalAcc=40702810138250123017|BankName=B|BIC=044525225|CorrespAcc=0",
       W("«Наименование получателя»")},
      {"ST00011|Name=A|PersonalAcc=40702810138250123017|BIC=044525225|CorrespAcc=0", W("«Банк получателя»")},
      {"ST00014|Name=A", W("признак «4»")},
      {"ST00011", W("не начинается")},
      {"SX00011|Name=A", W("не начинается")},
      {"ST00011=Name=A", W("разделитель")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PaymentQrReading reading = ReadPaymentQrString(c.text);
    if (c.fault.empty())
      EXPECT_TRUE(reading.Ok()) << U(reading.fault);
    else
      EXPECT_NE(reading.fault.find(c.fault), std::string::npos) << U(reading.fault);
  }
}

TEST(PaymentQrReading, KeepsTheFirstOfARepeatedKeyAndAnotherSeparator) {
  const PaymentQrReading reading = ReadPaymentQrString(
      "ST00011#Name=A|B#PersonalAcc=40702810138250123017#BankName=B#BIC=044525225#CorrespAcc=0#Sum=5#Sum=7");
  ASSERT_TRUE(reading.Ok()) << U(reading.fault);
  EXPECT_EQ(reading.separator, '#');
  EXPECT_EQ(reading.Value("Name"), "A|B");
  EXPECT_EQ(reading.Value("Sum"), "5");
  EXPECT_TRUE(HasNote(reading, W("повторен")));
}

TEST(PaymentQrReading, ReadsBackWhatTheWriterWroteInEveryCodePage) {
  const FieldMap fields = {{"POLU_NAME", W("ООО \"Ёлка\" | ветви")}, {"POLU_ACC", "40101810045250010041"},
                           {"BPOL_NAME", W("ГУ Банка России по ЦФО//УФК по г. Москве")},
                           {"BPOL_BIC", "004525988"},           {"BPOL_ACC", "40102810545370000003"},
                           {"POLU_KPP", "770801001"},          {"POLU_INN", "7708123456"},
                           {"PLAT_INN", "7701000001"},         {"SSTATUS", "01"},
                           {"CODBCLAS", "18210101011011000110"}, {"CODOKATO", "45382000"},
                           {"NALPLAT", W("ТП")},           {"NALPER", W("МС.03.2026")},
                           {"NDNAL", "0"},                     {"DDNAL", "0"},
                           {"TYPNAL", "0"},                    {"CODE", "18210101011011000110123"},
                           {"NDS", W("Налог на прибыль за март; ёж")}, {"SUM_NUMB", "1234567-89"}};
  for (const QrCodePage codePage : {QrCodePage::Windows1251, QrCodePage::Utf8, QrCodePage::Koi8r}) {
    SCOPED_TRACE(static_cast<int>(codePage));
    const PaymentQrString written = BuildPaymentQrString(fields, codePage);
    const PaymentQrReading reading = ReadPaymentQrString(written.bytes);
    ASSERT_TRUE(reading.Ok()) << U(reading.fault);
    EXPECT_EQ(reading.codePage, codePage);
    EXPECT_TRUE(reading.notes.empty());
    EXPECT_EQ(reading.Value("Name"), W("ООО \"Ёлка\" | ветви"));
    EXPECT_EQ(reading.Value("BankName"), W("ГУ Банка России по ЦФО//УФК по г. Москве"));
    EXPECT_EQ(reading.Value("PaytReason"), W("ТП"));
    EXPECT_EQ(reading.Value("TaxPeriod"), W("МС.03.2026"));
    EXPECT_EQ(reading.Value("DrawerStatus"), "01");
    EXPECT_EQ(reading.Value("UIN"), "18210101011011000110123");
    EXPECT_EQ(reading.Value("Purpose"), W("Налог на прибыль за март; ёж"));
    EXPECT_EQ(reading.Value("Sum"), "123456789");
  }
  // KOI8-R has no «»: such a text is written in Windows-1251 and says so by its flag.
  FieldMap quoted = fields;
  quoted["POLU_NAME"] = W("ООО «Ёлка»");
  const PaymentQrReading reading = ReadPaymentQrString(BuildPaymentQrString(quoted, QrCodePage::Koi8r).bytes);
  EXPECT_EQ(reading.codePage, QrCodePage::Windows1251);
  EXPECT_EQ(reading.Value("Name"), W("ООО «Ёлка»"));
}

TEST(PaymentQrReading, ReplacesSignsTheCodePageLacksAndCountsThem) {
  const PaymentQrReading reading = ReadPaymentQrString(
      "ST00012|Name=Кафе ☕|PersonalAcc=40702810138250123017|BankName=B|BIC=044525225|CorrespAcc=0");
  ASSERT_TRUE(reading.Ok());
  EXPECT_EQ(reading.Value("Name"), W("Кафе ?"));
  EXPECT_TRUE(HasNote(reading, W("заменено на «?»: 1")));
}

TEST(PaymentQrReading, EveryKeyOfTheStandardIsKnown) {
  std::string text = "ST00011|name=A|PERSONALACC=40702810138250123017|BankName=B|BIC=044525225|CorrespAcc=0";
  for (std::size_t i = 5; i < PaymentQrKeys().size(); ++i) {
    text += '|';
    text += PaymentQrKeys()[i];
    text += "=1";
  }
  const PaymentQrReading reading = ReadPaymentQrString(text);
  ASSERT_TRUE(reading.Ok()) << U(reading.fault);
  EXPECT_EQ(PaymentQrKeys().size(), 50u);
  EXPECT_TRUE(reading.unknown.empty());
  EXPECT_EQ(reading.values.size(), PaymentQrKeys().size());
}

}  // namespace
