// A payment order from the QR code of an invoice PDF: an A4 page rendered at 300 dpi, the
// code found and read, the order's fields made; then a PDF of ten such pages. And an invoice
// without a code: its page rendered and searched in vain, then its text read for the
// requisites (without a directory of banks: the INN, KPP, sum, number and date).
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <filesystem>

#include "commands/QrCodeFinder.h"
#include "forms/PaymentOrderFromQr.h"
#include "forms/PaymentQrReading.h"
#include "forms/RequisitesInText.h"
#include "qt/QtText.h"
#include "tests/common/InvoicePdf.h"
#include "tests/common/QrPictures.h"
#include "tests/common/TempFolder.h"

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "qr_finder_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
  }
}

const std::string kCode =
    "ST00012|Name=ООО «Поставщик»|PersonalAcc=40702810138250123017|BankName=ПАО СБЕРБАНК|BIC=044525225|"
    "CorrespAcc=30101810400000000225|PayeeINN=7707083893|KPP=773601001|"
    "Purpose=Оплата по счету № 1007 от 02.01.2027, в т.ч. НДС 20%|Sum=1234500";

// An invoice of `pages` A4 pages with a 25 mm code in the lower right corner of each.
std::filesystem::path Invoice(const TemporaryFolder& folder, int pages) {
  EnsureApplication();
  const std::filesystem::path file = folder / ("invoice-" + std::to_string(pages) + ".pdf");
  QPdfWriter writer(FromFilePath(file));
  writer.setResolution(300);
  QPainter painter(&writer);
  const QImage code = QrCodePicture(kCode, 5);
  for (int i = 0; i < pages; ++i) {
    if (i > 0) writer.newPage();
    painter.drawImage(QRect(1900, 2900, 300, 300), code);
  }
  return file;
}

void PayFromPdf(benchmark::State& state) {
  const TemporaryFolder folder;
  const std::filesystem::path file = Invoice(folder, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const QrCodeFinder::Search search = QrCodeFinder::InFile(file);
    if (search.codes.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("a code was not found");
    for (const QrCodeFinder::Code& code : search.codes)
      benchmark::DoNotOptimize(MakePaymentOrderFromQr(ReadPaymentQrString(code.bytes), nullptr));
  }
}
BENCHMARK(PayFromPdf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void RequisitesFromPdfText(benchmark::State& state) {
  EnsureApplication();
  const TemporaryFolder folder;
  const std::filesystem::path file = folder / "invoice-text.pdf";
  WriteInvoicePdf(file, {QStringLiteral("ИНН 7701234560      КПП 770101001         Сч. №      40702810938000012345"),
                         QStringLiteral("Счет на оплату № 123 от 30 декабря 2026 г."),
                         QStringLiteral("Поставщик:    ООО \"Ромашка\", ИНН 7701234560, КПП 770101001, г. Москва"),
                         QStringLiteral("Покупатель:   ООО \"Лютик\", ИНН 5001007329, КПП 500101001"),
                         QStringLiteral("                                       Всего к оплате: 12 200,00")});
  for (auto _ : state) {
    const QrCodeFinder::Search search = QrCodeFinder::InFile(file);
    if (RequisitesInText(search.text, nullptr, {}).size() != 5) state.SkipWithError("the requisites were not found");
  }
}
BENCHMARK(RequisitesFromPdfText)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
