#pragma once
// Readability of what a widget painted: the relative luminance and contrast ratio of the web
// content accessibility guidelines (WCAG 2), measured on the pixels of a grabbed image, and
// the dark and light Fusion palettes the tests paint with.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <map>

inline double RelativeLuminanceOf(const QColor& colour) {
  const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

inline double ContrastRatioOf(const QColor& a, const QColor& b) {
  const double la = RelativeLuminanceOf(a);
  const double lb = RelativeLuminanceOf(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a patch of painted text is made of: its background (the commonest colour) and its
// ink (the pixel furthest from the background in contrast, the core of a glyph's stroke).
struct SampledText {
  QColor background;
  QColor ink;
  double Contrast() const { return ContrastRatioOf(ink, background); }
};

inline SampledText SampleText(const QImage& picture, QRect area = {}) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  if (area.isNull()) area = image.rect();
  area = area.intersected(image.rect());
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
  SampledText sample;
  if (counts.empty()) return sample;
  sample.background = QColor::fromRgb(
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first);
  sample.ink = sample.background;
  for (const auto& [rgb, count] : counts)
    if (ContrastRatioOf(QColor::fromRgb(rgb), sample.background) > sample.Contrast()) sample.ink = QColor::fromRgb(rgb);
  return sample;
}

// A dark palette for the Fusion style as dark desktops set it: grey windows, darker fields,
// white texts, a blue selection.
inline QPalette DarkFusionPalette() {
  QPalette dark;
  const QColor window(0x35, 0x35, 0x35);
  const QColor base(0x2a, 0x2a, 0x2a);
  const QColor text(0xff, 0xff, 0xff);
  dark.setColor(QPalette::Window, window);
  dark.setColor(QPalette::WindowText, text);
  dark.setColor(QPalette::Base, base);
  dark.setColor(QPalette::AlternateBase, window);
  dark.setColor(QPalette::ToolTipBase, window);
  dark.setColor(QPalette::ToolTipText, text);
  dark.setColor(QPalette::Text, text);
  dark.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
  dark.setColor(QPalette::Button, window);
  dark.setColor(QPalette::ButtonText, text);
  dark.setColor(QPalette::BrightText, QColor(0xff, 0x40, 0x40));
  dark.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
  dark.setColor(QPalette::Midlight, QColor(0x42, 0x42, 0x42));
  dark.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
  dark.setColor(QPalette::Dark, QColor(0x1e, 0x1e, 0x1e));
  dark.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
  dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  dark.setColor(QPalette::HighlightedText, QColor(0x00, 0x00, 0x00));
  dark.setColor(QPalette::Link, QColor(0x6a, 0xb0, 0xff));
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
  dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
  return dark;
}
