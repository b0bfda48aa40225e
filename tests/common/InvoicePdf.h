#pragma once
// A PDF invoice with a text layer and no QR code, as an accounting program prints one: its
// lines drawn as text (QPdfWriter embeds the font with its character map, so the text can be
// read back), each `lines` entry a line of its page, a blank entry an empty line.

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <filesystem>
#include <vector>

#include "qt/QtText.h"

inline void WriteInvoicePdf(const std::filesystem::path& file, const std::vector<QString>& lines) {
  QPdfWriter writer(FromFilePath(file));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(300);
  QPainter painter(&writer);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10);
  painter.setFont(font);
  int y = 200;
  for (const QString& line : lines) {
    painter.drawText(150, y, line);
    y += 60;
  }
}
