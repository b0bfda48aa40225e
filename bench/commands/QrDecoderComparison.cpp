// How many payment QR codes of hard pictures ZXing-C++ and ZBar each find: the program's own
// symbols (libqrencode) made small, turned, skewed, blurred, passed through JPEG, pale, and
// several on one page. Prints one line a kind of picture: found by ZXing, by ZBar, of all.
// The window and the command line read with ZXing-C++ (commands/QrCodeFinder).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <zbar.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "commands/QrCodeFinder.h"
#include "tests/common/QrPictures.h"

namespace {

// A payment string of the usual length (about 300 bytes, version 10 to 12), one for each seed.
std::string Payment(int seed) {
  return "ST00012|Name=ООО «Поставщик " + std::to_string(seed) +
         "»|PersonalAcc=40702810138250123017|BankName=ПАО СБЕРБАНК|BIC=044525225|"
         "CorrespAcc=30101810400000000225|PayeeINN=7707083893|KPP=773601001|"
         "Purpose=Оплата по счету № " + std::to_string(1000 + seed) + " от 02.01.2027, в т.ч. НДС 20%|Sum=" +
         std::to_string(100000 + seed * 137);
}

std::vector<std::string> ZBarCodes(const QImage& picture) {
  const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(gray.width()) * gray.height());
  for (int y = 0; y < gray.height(); ++y)
    std::copy_n(gray.constScanLine(y), gray.width(), pixels.begin() + static_cast<std::ptrdiff_t>(y) * gray.width());
  zbar::ImageScanner scanner;
  scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::Image image(gray.width(), gray.height(), "Y800", pixels.data(), pixels.size());
  scanner.scan(image);
  std::vector<std::string> codes;
  for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol) codes.push_back(symbol->get_data());
  image.set_data(nullptr, 0);
  return codes;
}

int Found(const std::vector<std::string>& codes, const std::vector<std::string>& wanted) {
  int found = 0;
  for (const std::string& code : wanted) found += std::find(codes.begin(), codes.end(), code) != codes.end();
  return found;
}

QImage Skewed(const QImage& image, double shear) {
  const QImage skewed = image.transformed(QTransform().shear(shear, 0), Qt::SmoothTransformation);
  QImage page(skewed.size(), QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter(&page).drawImage(0, 0, skewed);
  return page;
}

QImage Scaled(const QImage& image, double factor) {
  return image.scaled(int(image.width() * factor), int(image.height() * factor), Qt::IgnoreAspectRatio,
                      Qt::SmoothTransformation);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  constexpr int kSeeds = 12;
  struct Kind {
    const char* name;
    std::function<QImage(const QImage&, int seed)> make;
  };
  const std::vector<Kind> kinds = {
      {"small (1.2-2.3 px a module)", [](const QImage& clean, int s) { return Scaled(clean, (1.2 + 0.1 * s) / 4); }},
      {"turned 5-85 degrees", [](const QImage& clean, int s) { return Rotated(clean, 5 + 7.3 * s); }},
      {"skewed (shear 0.05-0.38)", [](const QImage& clean, int s) { return Skewed(clean, 0.05 + 0.03 * s); }},
      {"blurred (0.22-0.44)", [](const QImage& clean, int s) { return Blurred(clean, 0.22 + 0.02 * s); }},
      {"JPEG quality 2-24", [](const QImage& clean, int s) { return ThroughJpeg(Scaled(clean, 0.6), 2 + 2 * s); }},
      {"low contrast (gap 60-16)", [](const QImage& clean, int s) { return Pale(clean, 150 + 4 * s, 210); }},
      {"turned, blurred, JPEG 30", [](const QImage& clean, int s) {
         return ThroughJpeg(Blurred(Rotated(Scaled(clean, 0.75), 3 + 4 * s), 0.5), 30);
       }},
  };
  std::printf("%-30s %7s %7s %7s\n", "pictures", "ZXing", "ZBar", "of");
  int zxingTotal = 0, zbarTotal = 0, total = 0;
  for (const Kind& kind : kinds) {
    int zxing = 0, zbar = 0;
    for (int s = 0; s < kSeeds; ++s) {
      const std::string code = Payment(s);
      const QImage picture = kind.make(QrCodePicture(code, 4), s);
      zxing += Found(QrCodeFinder::InImage(picture), {code});
      zbar += Found(ZBarCodes(picture), {code});
    }
    std::printf("%-30s %7d %7d %7d\n", kind.name, zxing, zbar, kSeeds);
    zxingTotal += zxing, zbarTotal += zbar, total += kSeeds;
  }
  // Three codes on an A4 page at 150 dpi, each of another payment.
  int zxing = 0, zbar = 0, codes = 0;
  for (int s = 0; s < kSeeds; ++s) {
    const std::vector<std::string> wanted = {Payment(s), Payment(s + 100), Payment(s + 200)};
    const QImage page = PageWith(1240, 1754, {{QPoint(80, 100), QrCodePicture(wanted[0], 3)},
                                             {QPoint(700, 700), Rotated(QrCodePicture(wanted[1], 3), 10 + s)},
                                             {QPoint(200, 1300), QrCodePicture(wanted[2], 2)}});
    zxing += Found(QrCodeFinder::InImage(page), wanted);
    zbar += Found(ZBarCodes(page), wanted);
    codes += 3;
  }
  std::printf("%-30s %7d %7d %7d\n", "three codes on an A4 page", zxing, zbar, codes);
  std::printf("%-30s %7d %7d %7d\n", "all", zxingTotal + zxing, zbarTotal + zbar, total + codes);
  return 0;
}
