// The QR codes of pictures and PDFs, and vyr --from-qr: the pictures are the program's own
// symbols, painted, turned, shrunk, blurred or passed through JPEG, and PDF pages of them.
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "commands/QrCodeFinder.h"
#include "commands/QrPaymentCommand.h"
#include "core/DataPlaces.h"
#include "core/FileAccess.h"
#include "qt/QtText.h"
#include "store/DocumentFile.h"
#include "tests/common/InvoicePdf.h"
#include "tests/common/QrPictures.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

std::string Sample(const char* name) {
  std::error_code error;
  return ReadWholeFile(std::filesystem::path(VYR_TEST_DATA_DIR) / "forms" / "qr" / name, error).value_or("");
}

const std::string kUtf8 = Sample("ofstudio_tanc_peterburg_utf8.txt");
const std::string kCp1251 = Sample("ofstudio_tanc_peterburg_cp1251.bin");
const std::string kKoi8r = Sample("ofstudio_tanc_peterburg_koi8r.bin");

// A PDF of A4 pages, each with the pictures given for it (none: an empty page).
void WritePdf(const std::filesystem::path& file, const std::vector<std::vector<QImage>>& pages) {
  QPdfWriter writer(FromFilePath(file));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(300);
  QPainter painter(&writer);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) writer.newPage();
    int x = 200;
    for (const QImage& picture : pages[i]) {
      painter.drawImage(QPoint(x, 2400), picture);
      x += picture.width() + 200;
    }
  }
}

TEST(QrCodeFinder, FindsTheCodeOfHardPictures) {
  const QImage clean = QrCodePicture(kUtf8, 6);
  struct Case {
    const char* what;
    QImage picture;
  };
  const std::vector<Case> cases = {
      {"clean", clean},
      {"small, 2 pixels a module", QrCodePicture(kUtf8, 2)},
      {"turned by 17 degrees", Rotated(clean, 17)},
      {"upside down", Rotated(clean, 180)},
      {"JPEG of quality 20", ThroughJpeg(clean, 20)},
      {"blurred", Blurred(clean, 0.4)},
      {"pale: gray 180 on gray 210", Pale(clean, 180, 210)},
      {"on a page", PageWith(1240, 1754, {{QPoint(900, 1300), QrCodePicture(kCp1251, 3)}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> codes = QrCodeFinder::InImage(c.picture);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0], c.picture.width() == 1240 ? kCp1251 : kUtf8);
  }
  EXPECT_TRUE(QrCodeFinder::InImage(PageWith(600, 600, {})).empty());
}

TEST(QrCodeFinder, OffersEachCodeOfAPageOnce) {
  const QImage page = PageWith(
      1400, 800,
      {{QPoint(20, 20), QrCodePicture(kUtf8, 4)}, {QPoint(700, 20), QrCodePicture(kKoi8r, 4)},
       {QPoint(20, 420), QrCodePicture(kUtf8, 3)}});
  std::vector<std::string> codes = QrCodeFinder::InImage(page);
  std::sort(codes.begin(), codes.end());
  std::vector<std::string> expected = {kUtf8, kKoi8r};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(codes, expected);
}

TEST(QrCodeFinder, ReadsEveryPageOfAPdfAndTellsWhatIsNeither) {
  TemporaryFolder folder;
  WritePdf(folder.Path() / "invoice.pdf", {{}, {QrCodePicture(kCp1251, 5)}, {QrCodePicture(kUtf8, 5)}});
  const QrCodeFinder::Search pdf = QrCodeFinder::InFile(folder.Path() / "invoice.pdf");
  ASSERT_TRUE(pdf.error.empty()) << U(pdf.error);
  ASSERT_EQ(pdf.codes.size(), 2u);
  EXPECT_EQ(pdf.codes[0].page, 2);
  EXPECT_EQ(pdf.codes[0].bytes, kCp1251);
  EXPECT_EQ(pdf.codes[1].page, 3);

  WriteBytes(folder / "text.png", "not a picture");
  EXPECT_FALSE(QrCodeFinder::InFile(folder.Path() / "text.png").error.empty());
  WriteBytes(folder / "broken.pdf", "%PDF-1.4 nothing else");
  EXPECT_FALSE(QrCodeFinder::InFile(folder.Path() / "broken.pdf").error.empty());
  EXPECT_FALSE(QrCodeFinder::InFile(folder.Path() / "missing.jpg").error.empty());
}

TEST(QrCodeFinder, GivesTheTextOfAPdfWithoutACodeAndNoneOfOneWithACode) {
  TemporaryFolder folder;
  WriteInvoicePdf(folder.Path() / "invoice.pdf", {QStringLiteral("Счет на оплату № 123 от 05.12.2026"), QString(),
                                                   QStringLiteral("ИНН 7701234560 КПП 770101001")});
  const QrCodeFinder::Search text = QrCodeFinder::InFile(folder.Path() / "invoice.pdf");
  ASSERT_TRUE(text.error.empty()) << U(text.error);
  EXPECT_TRUE(text.codes.empty());
  EXPECT_NE(text.text.find("Счет на оплату № 123 от 05.12.2026"), std::string::npos) << text.text;
  EXPECT_NE(text.text.find("ИНН 7701234560 КПП 770101001"), std::string::npos) << text.text;

  WritePdf(folder.Path() / "coded.pdf", {{QrCodePicture(kUtf8, 5)}});
  const QrCodeFinder::Search coded = QrCodeFinder::InFile(folder.Path() / "coded.pdf");
  EXPECT_EQ(coded.codes.size(), 1u);
  EXPECT_TRUE(coded.text.empty()) << "a PDF with a code is paid by its code";
  WritePdf(folder.Path() / "scan.pdf", {{PageWith(600, 600, {})}});
  EXPECT_TRUE(QrCodeFinder::InFile(folder.Path() / "scan.pdf").text.empty()) << "a page of pictures has no text";
}

class FromQrCommandTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::filesystem::path>& files, const FieldMap& payer = {}) {
    out.str({});
    errors.str({});
    return RunFromQrCommand(places, files, folder.Path() / "orders", out, errors, payer);
  }
  std::filesystem::path Picture(const char* name, const std::string& bytes) {
    const std::filesystem::path file = folder.Path() / name;
    EXPECT_TRUE(QrCodePicture(bytes, 4).save(FromFilePath(file)));
    return file;
  }

  TemporaryFolder folder;
  const DataPlaces places{folder.Path(), folder.Path()};
  std::ostringstream out, errors;
};

TEST_F(FromQrCommandTest, WritesAPaymentOrderForEachCodeAndPrintsALineForIt) {
  const auto png = Picture("invoice.png", kKoi8r);
  WritePdf(folder.Path() / "two.pdf", {{QrCodePicture(kUtf8, 5)}, {QrCodePicture(kCp1251, 5)}});
  ASSERT_EQ(Run({png, folder.Path() / "two.pdf"}), 0) << errors.str();
  std::istringstream lines(out.str());
  std::vector<std::string> printed;
  for (std::string line; std::getline(lines, line);) printed.push_back(line);
  ASSERT_EQ(printed.size(), 3u) << out.str();
  EXPECT_EQ(printed[0].substr(0, png.string().size() + 3), png.string() + "\t-\t");
  EXPECT_NE(printed[0].find("\tАНО \"Танцующий Петербург\"\t2250-00\t"), std::string::npos) << printed[0];
  EXPECT_NE(printed[2].find("two.pdf\t2\t"), std::string::npos) << printed[2];

  std::vector<std::filesystem::path> written;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "orders")) written.push_back(entry.path());
  ASSERT_EQ(written.size(), 3u);
  std::string error;
  const auto document = LoadDocumentFile(written[0], &error);
  ASSERT_TRUE(document) << U(error);
  EXPECT_EQ(document->formId, "0401060");
  EXPECT_EQ(FieldValue(document->fields, "POLU_INN"), "7802532605");
  EXPECT_EQ(FieldValue(document->fields, "BPOL_BIC"), "044030790");
  EXPECT_EQ(FieldValue(document->fields, "NDS"), W("Оплата за участие в Swing & Snow 2022 REG 6821320/1106"));
}

// With --organisation the orders are that organisation's: its requisites as the payer's,
// the code's payee and sum over them.
TEST_F(FromQrCommandTest, AnOrganisationGivenIsThePayerOfEveryOrder) {
  const FieldMap payer = {{"PLAT_INN", "7702000004"}, {"PLAT_NAME", W("ООО \"Лютик\"")},
                          {"PLAT_ACC", "40702810400000000005"}, {"BPLT_BIC", "044525225"}};
  ASSERT_EQ(Run({Picture("invoice.png", kUtf8)}, payer), 0) << errors.str();
  const auto written = std::filesystem::directory_iterator(folder.Path() / "orders")->path();
  std::string error;
  const auto document = LoadDocumentFile(written, &error);
  ASSERT_TRUE(document) << U(error);
  EXPECT_EQ(FieldValue(document->fields, "PLAT_INN"), "7702000004");
  EXPECT_EQ(U(FieldValue(document->fields, "PLAT_NAME")), "ООО \"Лютик\"");
  EXPECT_EQ(FieldValue(document->fields, "BPLT_BIC"), "044525225");
  EXPECT_EQ(FieldValue(document->fields, "POLU_INN"), "7802532605");
}

TEST_F(FromQrCommandTest, AFileWithoutACodeOrWithAFaultyOneIsExit1AndAnUnusableFileExit2) {
  const auto good = Picture("good.png", kUtf8);
  const auto faulty = Picture("faulty.png", "ST00012|Name=A|BIC=044525225");
  const auto empty = folder.Path() / "empty.png";
  ASSERT_TRUE(PageWith(300, 300, {}).save(FromFilePath(empty)));
  EXPECT_EQ(Run({good, empty}), 1);
  EXPECT_NE(out.str().find(empty.string() + "\t-\t" + "QR-код не найден"), std::string::npos) << out.str();
  // An invoice's text gives a hint and no document.
  const auto text = folder.Path() / "invoice.pdf";
  WriteInvoicePdf(text, {QStringLiteral("Счет на оплату № 123 от 05.12.2026"), QStringLiteral("ИНН 7701234560")});
  const auto documents = [this] {
    std::error_code error;
    return std::distance(std::filesystem::directory_iterator(folder.Path() / "orders", error),
                         std::filesystem::directory_iterator());
  };
  const auto before = documents();
  EXPECT_EQ(Run({text}), 1);
  EXPECT_NE(out.str().find(text.string() + "\t-\tQR-код не найден; в тексте: ИНН получателя 7701234560, Номер счета "
                                           "123, Дата счета 05.12.2026 (документ не записан)\n"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(documents(), before) << "no document of a text";
  EXPECT_EQ(Run({faulty}), 1);
  EXPECT_NE(out.str().find("«Счет получателя»"), std::string::npos) << out.str();
  WriteBytes(folder / "notes.txt", "ST00012|Name=A");
  EXPECT_EQ(Run({good, folder.Path() / "notes.txt"}), 2);
  EXPECT_NE(errors.str().find("notes.txt"), std::string::npos);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TemporaryFolder home;
  ::setenv("VYR_HOME", home.Path().c_str(), 1);
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
