#include "commands/QrCodeFinder.h"

#include <QFile>
#include <QImageReader>
#include <QBuffer>

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <array>
#include <memory>

#include <poppler-qt6.h>

#include "core/CodePage.h"
#include "qt/QtText.h"

namespace {

std::vector<std::string> Decode(const QImage& gray) {
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setTryDownscale(true);
  hints.setMaxNumberOfSymbols(32);
  const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(gray.bytesPerLine()));
  std::vector<std::string> codes;
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (!result.isValid()) continue;
    std::string bytes(result.bytes().begin(), result.bytes().end());
    if (std::find(codes.begin(), codes.end(), bytes) == codes.end()) codes.push_back(std::move(bytes));
  }
  return codes;
}

// The grays of a pale print or a dim photograph spread over the whole range: the darkest
// hundredth black, the lightest white.
QImage Stretched(const QImage& gray) {
  std::array<std::size_t, 256> counts{};
  for (int y = 0; y < gray.height(); ++y) {
    const uchar* line = gray.constScanLine(y);
    for (int x = 0; x < gray.width(); ++x) ++counts[line[x]];
  }
  const std::size_t pixels = static_cast<std::size_t>(gray.width()) * gray.height(), cut = pixels / 100;
  int low = 0, high = 255;
  for (std::size_t seen = 0; low < 255 && (seen += counts[low]) <= cut;) ++low;
  for (std::size_t seen = 0; high > 0 && (seen += counts[high]) <= cut;) --high;
  if (high - low < 8 || (low < 16 && high > 239)) return {};
  QImage stretched = gray.copy();
  for (int y = 0; y < stretched.height(); ++y) {
    uchar* line = stretched.scanLine(y);
    for (int x = 0; x < stretched.width(); ++x)
      line[x] = static_cast<uchar>(std::clamp((line[x] - low) * 255 / (high - low), 0, 255));
  }
  return stretched;
}

}  // namespace

std::vector<std::string> QrCodeFinder::InImage(const QImage& image) {
  if (image.isNull()) return {};
  QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  std::vector<std::string> codes = Decode(gray);
  // A small code (a photographed corner, a thumbnail): the same picture twice as large.
  if (codes.empty() && std::max(gray.width(), gray.height()) < 1600)
    codes = Decode(gray.scaled(gray.width() * 2, gray.height() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  if (codes.empty())
    if (const QImage stretched = Stretched(gray); !stretched.isNull()) codes = Decode(stretched);
  return codes;
}

QrCodeFinder::Search QrCodeFinder::InPdf(const QByteArray& bytes) {
  Search search;
  // A damaged file is told in the search's error, not by the library on stderr.
  Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
  const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
  if (!document || document->isLocked()) {
    search.error = std::string("PDF-файл поврежден или защищен паролем"_w);
    return search;
  }
  document->setRenderHint(Poppler::Document::Antialiasing, true);
  document->setRenderHint(Poppler::Document::TextAntialiasing, true);
  for (int i = 0; i < document->numPages(); ++i) {
    const std::unique_ptr<Poppler::Page> page = document->page(i);
    if (!page) continue;
    for (std::string& code : InImage(page->renderToImage(kPdfDpi, kPdfDpi)))
      search.codes.push_back({i + 1, std::move(code)});
  }
  if (search.codes.empty())
    for (int i = 0; i < document->numPages(); ++i)
      if (const std::unique_ptr<Poppler::Page> page = document->page(i))
        if (const QString text = page->text(QRectF(), Poppler::Page::PhysicalLayout); !text.trimmed().isEmpty())
          search.text += text.toStdString() + "\n\f";
  return search;
}

QrCodeFinder::Search QrCodeFinder::InFile(const std::filesystem::path& file) {
  Search search;
  QFile input(FromFilePath(file));
  if (!input.open(QIODevice::ReadOnly)) {
    search.error = std::string("Не удалось открыть файл"_w);
    return search;
  }
  const QByteArray bytes = input.readAll();
  if (bytes.startsWith("%PDF-")) return InPdf(bytes);
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) {
    search.error = std::string("Файл не картинка и не PDF"_w);
    return search;
  }
  for (std::string& code : InImage(image)) search.codes.push_back({0, std::move(code)});
  return search;
}
