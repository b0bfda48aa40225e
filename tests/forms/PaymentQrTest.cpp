#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/FileAccess.h"
#include "forms/PaymentQr.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

const std::filesystem::path kVectors = std::filesystem::path(VYR_TEST_DATA_DIR) / "forms" / "qr";

std::string Vector(const char* name) {
  std::error_code error;
  const auto bytes = ReadWholeFile(kVectors / name, error);
  EXPECT_TRUE(bytes.has_value()) << name;
  return bytes.value_or(std::string());
}

// The payee of the published example, as a payment order holds it.
FieldMap DancingPetersburg() {
  return {{"POLU_NAME", W("АНО \"Танцующий Петербург\"")},
          {"POLU_ACC", "40703810990200000032"},
          {"BPOL_NAME", W("ПАО \"БАНК \"САНКТ-ПЕТЕРБУРГ\"")},
          {"BPOL_BIC", "044030790"},
          {"BPOL_ACC", "30101810900000000790"},
          {"POLU_KPP", "780201001"},
          {"POLU_INN", "7802532605"},
          {"NDS", W("Оплата за участие в Swing & Snow 2022 REG 6821320/1106")},
          {"SUM_NUMB", "2250-00"},
          // The payer's side is not the payee's requisites and stays out.
          {"PLAT_NAME", W("ООО «Плательщик»")},
          {"PLAT_ACC", "40702810000000000001"}};
}

TEST(PaymentQrString, IsThePublishedStringInWindows1251AndInUtf8) {
  const PaymentQrString cp1251 = BuildPaymentQrString(DancingPetersburg());
  EXPECT_TRUE(cp1251.missing.empty());
  EXPECT_EQ(cp1251.bytes, Vector("ofstudio_tanc_peterburg_cp1251.bin")) << "windows-1251 is the default";
  const PaymentQrString utf8 = BuildPaymentQrString(DancingPetersburg(), QrCodePage::Utf8);
  EXPECT_EQ(utf8.bytes, Vector("ofstudio_tanc_peterburg_utf8.txt"));
  EXPECT_EQ(BuildPaymentQrString(DancingPetersburg(), QrCodePage::Koi8r).bytes,
            Vector("ofstudio_tanc_peterburg_koi8r.bin"));
}

TEST(PaymentQrString, WithOnlyTheRequiredFieldsHasOnlyThem) {
  const FieldMap fields = {{"POLU_NAME", W("ООО «Три кита»")},      {"POLU_ACC", "40702810138250123017"},
                           {"BPOL_NAME", W("ОАО \"БАНК\"")},        {"BPOL_BIC", "044525225"},
                           {"BPOL_ACC", "30101810400000000225"},   {"POLU_KPP", "0"},
                           {"SUM_NUMB", ""}};
  EXPECT_EQ(BuildPaymentQrString(fields, QrCodePage::Utf8).bytes,
            "ST00012|Name=ООО «Три кита»|PersonalAcc=40702810138250123017|BankName=ОАО \"БАНК\"|BIC=044525225|"
            "CorrespAcc=30101810400000000225");
}

TEST(PaymentQrString, NamesEveryMissingRequiredField) {
  FieldMap fields = DancingPetersburg();
  fields["POLU_ACC"] = "";
  fields["BPOL_BIC"] = "  ";
  fields.erase("BPOL_ACC");
  const PaymentQrString built = BuildPaymentQrString(fields);
  EXPECT_EQ(built.missing,
            (std::vector<std::string>{W("Счет получателя"), W("БИК банка получателя"), W("Корр. счет банка получателя")}));
}

TEST(PaymentQrString, AddsTheTaxFieldsAndTheCodeOfABudgetPayment) {
  FieldMap fields = DancingPetersburg();
  fields.insert({{"SSTATUS", "01"},      {"PLAT_INN", "7707083893"}, {"CODBCLAS", "18210102010011000110"},
                 {"CODOKATO", "45382000"}, {"NALPLAT", W("ТП")},       {"NALPER", W("МС.03.2026")},
                 {"NDNAL", "0"},          {"DDNAL", "0"},           {"CODE", "18209965263206588101"}});
  const std::string text = BuildPaymentQrString(fields).bytes;
  EXPECT_NE(text.find(W("|KPP=780201001|PayeeINN=7802532605|PayerINN=7707083893|DrawerStatus=01|"
                        "CBC=18210102010011000110|OKTMO=45382000|PaytReason=ТП|TaxPeriod=МС.03.2026|"
                        "UIN=18209965263206588101|Purpose=")),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("DocNo"), std::string::npos) << "\"0\" means none";

  fields["SSTATUS"] = "";
  EXPECT_EQ(BuildPaymentQrString(fields).bytes.find("CBC="), std::string::npos) << "no status, no tax fields";
}

TEST(PaymentQrString, KeepsEveryValueOnOneLineAndItsSeparatorOutOfTheValues) {
  FieldMap fields = DancingPetersburg();
  fields["POLU_NAME"] = W("ООО\r\n«Ромашка»\t");
  fields["NDS"] = W("Счёт 12|2026");
  const std::string text = BuildPaymentQrString(fields).bytes;
  EXPECT_EQ(text.substr(0, 8), "ST00011#") << "a value holds \"|\": another separator is declared";
  EXPECT_NE(text.find(W("#Name=ООО  «Ромашка»#")), std::string::npos) << text;
  EXPECT_NE(text.find(W("#Purpose=Счёт 12|2026#")), std::string::npos);
}

struct SumCase {
  const char* amount;
  std::optional<std::uint64_t> kopecks;
};

TEST(PaymentQrString, WritesTheSumInKopecks) {
  const SumCase cases[] = {{"2250-00", 225000}, {"1000-05", 100005}, {"1000-5", 100005}, {"1000", 100000},
                           {"0-01", 1},         {"", std::nullopt},   {"0-00", std::nullopt}, {"12a-00", std::nullopt},
                           {"1-234", std::nullopt}, {"-50", std::nullopt}, {"99999999999999999999-00", std::nullopt}};
  for (const SumCase& c : cases) EXPECT_EQ(SumInKopecks(c.amount), c.kopecks) << c.amount;
  FieldMap fields = DancingPetersburg();
  fields["SUM_NUMB"] = "12a-00";
  const PaymentQrString built = BuildPaymentQrString(fields);
  EXPECT_EQ(built.badSum, "12a-00");
  EXPECT_EQ(built.bytes.find("Sum="), std::string::npos);
}

// The symbol as a PGM picture (a quiet zone of four modules, four pixels a module).
void WritePgm(const QrSymbol& symbol, const std::filesystem::path& file) {
  constexpr int kScale = 4;
  const int side = (symbol.size + 8) * kScale;
  std::string picture = "P5\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n";
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int mx = x / kScale - 4;
      const int my = y / kScale - 4;
      const bool dark = mx >= 0 && my >= 0 && mx < symbol.size && my < symbol.size && symbol.Dark(mx, my);
      picture += static_cast<char>(dark ? 0 : 255);
    }
  ASSERT_FALSE(ReplaceFileContents(file, picture));
}

TEST(PaymentQrSymbol, ReadsBackAsTheSameBytesInOneByteSegment) {
  TemporaryFolder folder;
  for (const QrCodePage page : {QrCodePage::Windows1251, QrCodePage::Utf8}) {
    const std::string bytes = BuildPaymentQrString(DancingPetersburg(), page).bytes;
    const std::optional<QrSymbol> symbol = EncodeQrSymbol(bytes);
    ASSERT_TRUE(symbol.has_value());
    EXPECT_GE(symbol->size, 21);
    EXPECT_EQ((symbol->size - 17) % 4, 0) << "a QR symbol's side";
    const auto picture = folder / "symbol.pgm";
    const auto read = folder / "read.bin";
    WritePgm(*symbol, picture);
    // zbarimg gives the symbol's bytes as they are with -Sbinary.
    const std::string command = "zbarimg --quiet --raw -Sbinary '" + picture.string() + "' > '" + read.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "zbar-tools reads the symbol";
    std::error_code error;
    std::string decoded = ReadWholeFile(read, error).value_or(std::string());
    if (!decoded.empty() && decoded.back() == '\n') decoded.pop_back();
    EXPECT_EQ(decoded, bytes);
  }
  EXPECT_FALSE(EncodeQrSymbol(std::string(4000, 'x')).has_value()) << "too long for any symbol";
}

TEST(PaymentQrSymbol, DrawsAnSvgOfItsDarkModules) {
  const std::optional<QrSymbol> symbol = EncodeQrSymbol("ST00011|Name=x");
  ASSERT_TRUE(symbol.has_value());
  const std::string svg = QrSymbolSvg(*symbol, 3);
  const int side = (symbol->size + 8) * 3;
  EXPECT_NE(svg.find("width=\"" + std::to_string(side) + "\""), std::string::npos);
  std::size_t squares = 0;
  for (std::size_t at = 0; (at = svg.find('M', at)) != std::string::npos; ++at) ++squares;
  std::size_t dark = 0;
  for (const bool module : symbol->modules) dark += module ? 1 : 0;
  EXPECT_EQ(squares, dark);
  EXPECT_NE(svg.find("M12,12h3v3h-3z"), std::string::npos) << "the finder's corner module after the quiet zone";
}

}  // namespace
