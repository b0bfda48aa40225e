#include "FormPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

#include "KymParser.h"
#include "PrintedValue.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kShrinkStep = 0.5;  // points

struct CellText {
  QRectF cell;           // device units
  KymTextStyle style;
  double pointSize = 9;
  double minPointSize = 9;
  bool shrink = false;
  int maxLines = 1;
  bool inkPitch = false;
};

struct Fitted {
  QFont font;
  QStringList lines;
  double pointSize = 0;
  bool cut = false;
};

QFont MakeFont(const KymFont& face, double pointSize) {
  QFont font(QString::fromStdString(face.family));
  font.setPointSizeF(pointSize);
  font.setBold(face.bold);
  font.setItalic(face.italic);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// Breaks the text into lines no wider than `width`; forced breaks are U+2028.
QStringList BreakLines(const QString& text, const QFont& font, QPaintDevice* device, double width,
                       bool wrap) {
  QStringList lines;
  if (text.isEmpty()) return lines;
  if (!wrap) return text.split(QChar::LineSeparator);
  QTextLayout layout(text, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    QString piece = text.mid(line.textStart(), line.textLength());
    while (!piece.isEmpty() && (piece.back() == QChar::LineSeparator || piece.back().isSpace()))
      piece.chop(1);
    lines << piece;
  }
  layout.endLayout();
  return lines;
}

// A code without blanks broken over several lines is read more easily in pieces of one
// length (10 + 10 rather than 14 + 6); text with blanks keeps its lines.
QStringList EvenPieces(const QString& text, const QStringList& lines) {
  if (lines.size() < 2 || text.contains(QLatin1Char(' ')) || text.contains(QChar::LineSeparator)) return lines;
  const qsizetype count = lines.size();
  const qsizetype length = (text.size() + count - 1) / count;
  QStringList pieces;
  for (qsizetype start = 0; start < text.size(); start += length) pieces << text.mid(start, length);
  return pieces;
}

double BlockHeight(const QFontMetricsF& metrics, qsizetype lineCount) {
  if (lineCount == 0) return 0;
  return metrics.height() + static_cast<double>(lineCount - 1) * metrics.lineSpacing();
}

// Lines set by their glyphs: each as high as the tallest glyphs of the block reach above
// and below the baseline, a third of the capital height apart.
struct InkLines {
  double above = 0;  // ink above the baseline
  double below = 0;  // ink below it
  double gap = 0;

  double Pitch() const { return above + below + gap; }
  double Height(qsizetype lineCount) const {
    return lineCount == 0 ? 0 : static_cast<double>(lineCount) * Pitch() - gap;
  }
};

InkLines InkOf(const QStringList& lines, const QFontMetricsF& metrics) {
  InkLines ink;
  for (const QString& line : lines) {
    const QRectF glyphs = metrics.tightBoundingRect(line);
    ink.above = std::max(ink.above, -glyphs.top());
    ink.below = std::max(ink.below, glyphs.bottom());
  }
  ink.gap = metrics.capHeight() / 3;
  return ink;
}

double LinesHeight(const QStringList& lines, const QFontMetricsF& metrics, bool inkPitch) {
  return inkPitch ? InkOf(lines, metrics).Height(lines.size()) : BlockHeight(metrics, lines.size());
}

bool LinesFit(const QStringList& lines, const QFontMetricsF& metrics, const QRectF& inner,
              int maxLines, bool inkPitch) {
  if (lines.size() > maxLines) return false;
  if (LinesHeight(lines, metrics, inkPitch) > inner.height() + 1e-6) return false;
  for (const QString& line : lines)
    if (metrics.horizontalAdvance(line) > inner.width() + 1e-6) return false;
  return true;
}

Fitted FitText(const QString& text, const KymFont& face, const CellText& cell, QPaintDevice* device) {
  const double padding = cell.style.padding;
  const QRectF inner = cell.cell.adjusted(padding, padding, -padding, -padding);
  Fitted fitted;
  for (double size = cell.pointSize;; size -= kShrinkStep) {
    if (size < cell.minPointSize) size = cell.minPointSize;
    fitted.font = MakeFont(face, size);
    fitted.pointSize = size;
    const QFontMetricsF metrics(fitted.font, device);
    fitted.lines = BreakLines(text, fitted.font, device, inner.width(), cell.style.wrap);
    if (cell.inkPitch) fitted.lines = EvenPieces(text, fitted.lines);
    if (LinesFit(fitted.lines, metrics, inner, cell.maxLines, cell.inkPitch)) return fitted;
    if (!cell.shrink || size <= cell.minPointSize) break;
  }

  // Still too long at the smallest size: keep the lines that fit, cut the last one.
  const QFontMetricsF metrics(fitted.font, device);
  qsizetype room = std::min<qsizetype>(cell.maxLines, fitted.lines.size());
  while (room > 1 && LinesHeight(fitted.lines.mid(0, room), metrics, cell.inkPitch) > inner.height() + 1e-6) --room;
  QString rest = fitted.lines.mid(room - 1).join(QLatin1Char(' '));
  fitted.lines = fitted.lines.mid(0, room - 1);
  fitted.lines << metrics.elidedText(rest, Qt::ElideRight, inner.width());
  fitted.cut = true;
  return fitted;
}

// Draws the fitted lines into the cell; returns their bounding box (device units).
QRectF DrawLines(QPainter& painter, const Fitted& fitted, const CellText& cell) {
  if (fitted.lines.isEmpty()) return {};
  const double padding = cell.style.padding;
  const QRectF inner = cell.cell.adjusted(padding, padding, -padding, -padding);
  const QFontMetricsF metrics(fitted.font, painter.device());
  const InkLines ink = cell.inkPitch ? InkOf(fitted.lines, metrics) : InkLines{};
  const double height = cell.inkPitch ? ink.Height(fitted.lines.size()) : BlockHeight(metrics, fitted.lines.size());
  double top = inner.top();
  if (cell.style.valign == KymVAlign::Middle) top = inner.top() + (inner.height() - height) / 2;
  else if (cell.style.valign == KymVAlign::Bottom) top = inner.bottom() - height;

  painter.setFont(fitted.font);
  QRectF bounds;
  double lineTop = top;
  for (const QString& line : fitted.lines) {
    const double width = metrics.horizontalAdvance(line);
    double left = inner.left();
    if (cell.style.align == KymAlign::Center) left = inner.left() + (inner.width() - width) / 2;
    else if (cell.style.align == KymAlign::Right) left = inner.right() - width;
    if (cell.inkPitch) {
      const double baseline = lineTop + ink.above;
      painter.drawText(QPointF(left, baseline), line);
      bounds |= metrics.tightBoundingRect(line).translated(left, baseline);
      lineTop += ink.Pitch();
      continue;
    }
    painter.drawText(QPointF(left, lineTop + metrics.ascent()), line);
    bounds |= QRectF(left, lineTop, width, metrics.height());
    lineTop += metrics.lineSpacing();
  }
  return bounds;
}

// The modules of a matrix value: rows of '0' and '1' of one length, as many as the row is
// long; an empty list for anything else.
std::vector<QString> MatrixRows(const QString& value) {
  constexpr qsizetype kMaxModules = 177;  // the largest QR symbol
  std::vector<QString> rows;
  for (const QString& row : value.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) rows.push_back(row.trimmed());
  const auto size = static_cast<qsizetype>(rows.size());
  if (size == 0 || size > kMaxModules) return {};
  for (const QString& row : rows) {
    if (row.size() != size) return {};
    for (QChar module : row)
      if (module != QLatin1Char('0') && module != QLatin1Char('1')) return {};
  }
  return rows;
}

// The dark modules as one filled path of squares (runs of a row joined), so that no seam
// shows between neighbours.
void DrawMatrix(QPainter& painter, const QRectF& area, const std::vector<QString>& rows) {
  const double module = std::min(area.width(), area.height()) / static_cast<double>(rows.size());
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const QString& row = rows[y];
    for (qsizetype x = 0; x < row.size();) {
      if (row[x] != QLatin1Char('1')) {
        ++x;
        continue;
      }
      qsizetype end = x;
      while (end < row.size() && row[end] == QLatin1Char('1')) ++end;
      path.addRect(area.left() + static_cast<double>(x) * module, area.top() + static_cast<double>(y) * module,
                   static_cast<double>(end - x) * module, module);
      x = end;
    }
  }
  painter.fillPath(path, Qt::black);
}

QString PrepareText(const QString& text, bool wrap) {
  QString prepared = text;
  prepared.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  prepared.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  prepared.replace(QLatin1Char('\n'), wrap ? QChar(QChar::LineSeparator) : QChar(QLatin1Char(' ')));
  return prepared;
}

}  // namespace

std::vector<PlacedValue> FormPainter::Paint(QPainter& painter, const PrintValues& values,
                                           std::vector<PlacedValue>* captions) const {
  QPaintDevice* device = painter.device();
  const double scale = device->logicalDpiX() / kMillimetresPerInch;
  const auto toDevice = [scale](const KymRect& rect) {
    return QRectF(rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale);
  };
  const auto toMillimetres = [scale](const QRectF& rect) {
    return QRectF(rect.x() / scale, rect.y() / scale, rect.width() / scale, rect.height() / scale);
  };

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  for (const KymLine& line : form_.lines) {
    QPen pen(Qt::black, line.width * scale, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawLine(QPointF(line.x1 * scale, line.y1 * scale), QPointF(line.x2 * scale, line.y2 * scale));
  }
  for (const KymBox& box : form_.boxes) {
    painter.setPen(QPen(Qt::black, box.width * scale, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(toDevice(box.rect));
  }

  painter.setPen(Qt::black);
  for (const KymText& text : form_.texts) {
    const KymFont& face = form_.fonts[static_cast<std::size_t>(text.style.font)];
    // Captions break where their text says; one that is too long for its cell shrinks a little.
    CellText cell{toDevice(text.rect), text.style, face.size, std::max(1.0, face.size - 2), true,
                  kKymMaxCellLines};
    cell.style.padding *= scale;
    const QString content = PrepareText(QString::fromStdString(text.content), true);
    const Fitted fitted = FitText(content, face, cell, device);
    const QRectF bounds = DrawLines(painter, fitted, cell);
    if (captions != nullptr) {
      PlacedValue placed;
      placed.cell = QRectF(text.rect.x, text.rect.y, text.rect.width, text.rect.height);
      placed.text = toMillimetres(bounds);
      placed.printed = fitted.lines.join(QLatin1Char('\n'));
      placed.pointSize = fitted.pointSize;
      placed.lineCount = static_cast<int>(fitted.lines.size());
      placed.cut = fitted.cut;
      captions->push_back(std::move(placed));
    }
  }

  std::vector<PlacedValue> placed;
  placed.reserve(form_.fields.size());
  for (const KymField& field : form_.fields) {
    PlacedValue result;
    result.code = field.code;
    result.cell = QRectF(field.rect.x, field.rect.y, field.rect.width, field.rect.height);

    auto found = values.find(field.code);
    if ((found == values.end() || found->second.trimmed().isEmpty()) && !field.fallback.empty())
      found = values.find(field.fallback);
    if (found != values.end()) {
      const std::string stored = found->second.toStdString();
      QString text = QString::fromStdString(PrintedValue(field.format, stored));
      if (field.upper) text = text.toUpper();
      text = PrepareText(text, field.style.wrap);
      if (!text.isEmpty()) {
        const KymFont& face = form_.fonts[static_cast<std::size_t>(field.style.font)];
        CellText cell{toDevice(field.rect), field.style, face.size, field.minSize, field.shrink,
                      field.style.wrap ? field.maxLines : 1, field.inkPitch};
        cell.style.padding *= scale;
        const Fitted fitted = FitText(text, face, cell, device);
        result.text = toMillimetres(DrawLines(painter, fitted, cell));
        result.printed = fitted.lines.join(QLatin1Char('\n'));
        result.pointSize = fitted.pointSize;
        result.lineCount = static_cast<int>(fitted.lines.size());
        result.cut = fitted.cut;
      }
    }
    placed.push_back(std::move(result));
  }

  for (const KymMatrix& matrix : form_.matrices) {
    const auto found = values.find(matrix.code);
    if (found == values.end()) continue;
    const std::vector<QString> rows = MatrixRows(found->second);
    if (!rows.empty()) DrawMatrix(painter, toDevice(matrix.rect), rows);
  }
  painter.restore();
  return placed;
}
