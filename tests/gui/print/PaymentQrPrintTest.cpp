// The payment QR code on the printed payment request: with the setting on, the page carries
// the document's payment string as a QR symbol of at least 20 mm in the corner the blank
// leaves free, read back by zbarimg from the page rendered by poppler; with the setting off,
// and on the payment order, no symbol at all.
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include "forms/DocumentPrinting.h"
#include "forms/DocumentUpgrade.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"
#include "print/KymParser.h"
#include "forms/PaymentQr.h"
#include "tests/gui/print/PrintTestSupport.h"
#include "core/Settings.h"

namespace {

constexpr int kDotsPerInch = 300;
constexpr double kPixel = 25.4 / kDotsPerInch;

bool HaveScanTools() { return !CommandOutput("command -v pdftoppm && command -v zbarimg").empty(); }

class PaymentQrOnPaper : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveScanTools()) GTEST_SKIP() << "poppler-utils and zbar-tools are not installed";
  }

  // The first page of the document printed through the printing run, as a 300 dpi picture.
  QImage PrintedPage(std::string_view sample, std::string_view formId) {
    DocumentContent document = LoadSample(sample);
    UpgradeDocumentFields(document.formId, document.fields);
    fields_ = document.fields;
    const auto pdf = folder_ / "page.pdf";
    {
      QPdfWriter writer(QString::fromStdString(pdf.string()));
      writer.setResolution(1200);
      PrintTarget target(&writer);
      KymPrintingLibrary library;
      EXPECT_TRUE(PrintFormDocument(library, OfficialLayout(formId), fields_, FormTitleById(formId), 1,
                                  PaymentQrPrinted(profile_), &target))
          << library.LastError();
      EXPECT_TRUE(target.Finish());
    }
    const auto picture = folder_ / "page";
    CommandOutput("pdftoppm -r " + std::to_string(kDotsPerInch) + " -gray -png -singlefile " + Shell(pdf) + " " +
                  Shell(picture));
    QImage page(QString::fromStdString(picture.string() + ".png"));
    EXPECT_FALSE(page.isNull());
    return page;
  }

  // What zbarimg reads from the picture, as bytes; empty when it finds no symbol.
  std::string Scanned(const QImage& picture) {
    const auto file = folder_ / "scan.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(file.string())));
    const auto read = folder_ / "read.bin";
    CommandOutput("zbarimg --quiet --raw -Sbinary " + Shell(file) + " > " + Shell(read));
    std::error_code error;
    std::string bytes = ReadWholeFile(read, error).value_or(std::string());
    if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
    return bytes;
  }

  static QRect Pixels(const KymRect& rect, double around) {
    return QRect(qRound((rect.x - around) / kPixel), qRound((rect.y - around) / kPixel),
                 qRound((rect.width + 2 * around) / kPixel), qRound((rect.height + 2 * around) / kPixel));
  }

  TemporaryFolder folder_;
  ApplicationProfile profile_{folder_ / "vyr_l.ini"};
  FieldMap fields_;
};

TEST_F(PaymentQrOnPaper, CarriesThePaymentStringInTheFreeCornerOfTheRequestWhenTheSettingIsOn) {
  ASSERT_TRUE(profile_.WriteInt(kCommonFormsSection, kPrintQrKey, 1));
  const QImage page = PrintedPage("payment-request.kyd", kPaymentRequestId);
  const PaymentQrString expected = BuildPaymentQrString(fields_);
  ASSERT_TRUE(expected.missing.empty()) << "the sample has every requisite of the payee";
  EXPECT_EQ(Scanned(page), expected.bytes);

  const KymParseResult parsed = LoadKymLayout(OfficialLayout(kPaymentRequestId));
  ASSERT_TRUE(parsed.Ok()) << parsed.error;
  ASSERT_EQ(parsed.form->matrices.size(), 1u);
  const KymRect area = parsed.form->matrices[0].rect;
  // The symbol is where the template puts it: its square with a quiet zone reads alone ...
  const QImage corner = page.copy(Pixels(area, 3));
  EXPECT_EQ(Scanned(corner), expected.bytes);
  // ... and is at least 20 mm on each side.
  QRect dark;
  for (int y = 0; y < corner.height(); ++y)
    for (int x = 0; x < corner.width(); ++x)
      if (qGray(corner.pixel(x, y)) < 128) dark |= QRect(x, y, 1, 1);
  EXPECT_GE(dark.width() * kPixel, 20);
  EXPECT_GE(dark.height() * kPixel, 20);
  // The rest of the page holds no other symbol.
  QImage outside = page.convertToFormat(QImage::Format_RGB32);
  QPainter(&outside).fillRect(Pixels(area, 1), Qt::white);
  EXPECT_TRUE(Scanned(outside).empty());
}

TEST_F(PaymentQrOnPaper, IsLeftOutWithTheSettingOffAndOnThePaymentOrder) {
  EXPECT_TRUE(Scanned(PrintedPage("payment-request.kyd", kPaymentRequestId)).empty()) << "off by default";
  ASSERT_TRUE(profile_.WriteInt(kCommonFormsSection, kPrintQrKey, 0));
  EXPECT_TRUE(Scanned(PrintedPage("payment-request.kyd", kPaymentRequestId)).empty());
  ASSERT_TRUE(profile_.WriteInt(kCommonFormsSection, kPrintQrKey, 1));
  EXPECT_TRUE(Scanned(PrintedPage("payment-order.kyd", kPaymentOrderId)).empty());
}

TEST(PrintedPaymentQrModules, AreTheRowsOfTheSymbolOrNothingForADocumentWithoutAPayee) {
  const std::optional<QrSymbol> symbol = EncodeQrSymbol("ST00011|Name=x");
  ASSERT_TRUE(symbol.has_value());
  const std::string rows = QrSymbolRows(*symbol);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(symbol->size * (symbol->size + 1)));
  for (int y = 0; y < symbol->size; ++y) {
    EXPECT_EQ(rows[static_cast<std::size_t>(y * (symbol->size + 1) + symbol->size)], '\n');
    for (int x = 0; x < symbol->size; ++x)
      EXPECT_EQ(rows[static_cast<std::size_t>(y * (symbol->size + 1) + x)], symbol->Dark(x, y) ? '1' : '0');
  }
  EXPECT_TRUE(PrintedPaymentQr({{"NDS", "x"}, {"SUM_NUMB", "10-00"}}).empty()) << "no payee, no code";
}

}  // namespace
