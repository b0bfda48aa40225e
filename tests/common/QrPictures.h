#pragma once
// Pictures of payment QR codes for the tests of their finding: the program's own symbol
// (libqrencode) painted with Qt, white around it, then turned, shrunk or blurred as a scan
// or a photograph would.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <string>
#include <utility>
#include <vector>

#include "forms/PaymentQr.h"

// The symbol of `bytes`, `module` pixels a module, with a quiet zone of four modules.
inline QImage QrCodePicture(const std::string& bytes, int module = 6) {
  const auto symbol = EncodeQrSymbol(bytes);
  if (!symbol) return {};
  const int side = (symbol->size + 8) * module;
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int y = 0; y < symbol->size; ++y)
    for (int x = 0; x < symbol->size; ++x)
      if (symbol->Dark(x, y)) painter.fillRect((x + 4) * module, (y + 4) * module, module, module, Qt::black);
  return image;
}

// `pictures` side by side on a white page of `width` × `height`, each at its place.
inline QImage PageWith(int width, int height, const std::vector<std::pair<QPoint, QImage>>& pictures) {
  QImage page(width, height, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  for (const auto& [at, picture] : pictures) painter.drawImage(at, picture);
  return page;
}

inline QImage Rotated(const QImage& image, double degrees) {
  QImage turned = image.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
  // The corners the turn uncovers are white, as paper is.
  QImage page(turned.size(), QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter(&page).drawImage(0, 0, turned);
  return page;
}

// The picture through a JPEG of `quality`.
inline QImage ThroughJpeg(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", quality);
  return QImage::fromData(bytes, "JPEG");
}

// Shrunk to `factor` and brought back: the detail lost as in a blurred photograph.
inline QImage Blurred(const QImage& image, double factor) {
  const QImage small = image.scaled(int(image.width() * factor), int(image.height() * factor), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
  return small.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Black and white brought to grays `dark` and `light` (0-255), as a pale print is.
inline QImage Pale(const QImage& image, int dark, int light) {
  QImage pale = image.convertToFormat(QImage::Format_Grayscale8);
  for (int y = 0; y < pale.height(); ++y) {
    uchar* line = pale.scanLine(y);
    for (int x = 0; x < pale.width(); ++x) line[x] = static_cast<uchar>(light - (255 - line[x]) * (light - dark) / 255);
  }
  return pale;
}
