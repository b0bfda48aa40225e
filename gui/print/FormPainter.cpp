#include "gui/print/FormPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <iterator>

#include "print/KymParser.h"
#include "print/PrintedValue.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kShrinkStep = 0.5;  // points
constexpr double kUnboundedWidth = 1e6;  // device units, far wider than any sheet
constexpr std::size_t kMostFittedValues = 4096;  // texts kept for the next documents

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

// Gathers glyphs into one run per font and size, positions from the sheet's corner.
class GlyphGatherer {
 public:
  void Add(const QGlyphRun& run, QPointF origin) {
    auto found = std::find_if(runs_.begin(), runs_.end(), [&](const Gathered& g) { return g.font == run.rawFont(); });
    if (found == runs_.end()) found = runs_.insert(runs_.end(), Gathered{run.rawFont(), {}, {}});
    found->glyphs += run.glyphIndexes();
    for (const QPointF& position : run.positions()) found->positions.push_back(origin + position);
  }
  QList<QGlyphRun> Runs() const {
    QList<QGlyphRun> runs;
    for (const Gathered& g : runs_) {
      QGlyphRun run;
      run.setRawFont(g.font);
      run.setGlyphIndexes(g.glyphs);
      run.setPositions(g.positions);
      runs << run;
    }
    return runs;
  }

 private:
  struct Gathered {
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };
  std::vector<Gathered> runs_;
};

// Shapes the line as the device sets it, its baseline through `baseline`.
void ShapeLine(const QString& text, const QFont& font, QPaintDevice* device, QPointF baseline, GlyphGatherer& out) {
  QTextLayout layout(text, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  double ascent = 0;
  if (line.isValid()) {
    line.setLineWidth(kUnboundedWidth);  // the line was fitted already; it never wraps here
    line.setPosition(QPointF(0, 0));
    ascent = line.ascent();
  }
  layout.endLayout();
  const QPointF origin(baseline.x(), baseline.y() - ascent);
  for (const QGlyphRun& run : layout.glyphRuns()) out.Add(run, origin);
}

// Sets the fitted lines into the cell; returns their bounding box (device units).
QRectF SetLines(const Fitted& fitted, const CellText& cell, QPaintDevice* device, GlyphGatherer& out) {
  if (fitted.lines.isEmpty()) return {};
  const double padding = cell.style.padding;
  const QRectF inner = cell.cell.adjusted(padding, padding, -padding, -padding);
  const QFontMetricsF metrics(fitted.font, device);
  const InkLines ink = cell.inkPitch ? InkOf(fitted.lines, metrics) : InkLines{};
  const double height = cell.inkPitch ? ink.Height(fitted.lines.size()) : BlockHeight(metrics, fitted.lines.size());
  double top = inner.top();
  if (cell.style.valign == KymVAlign::Middle) top = inner.top() + (inner.height() - height) / 2;
  else if (cell.style.valign == KymVAlign::Bottom) top = inner.bottom() - height;

  QRectF bounds;
  double lineTop = top;
  for (const QString& line : fitted.lines) {
    const double width = metrics.horizontalAdvance(line);
    double left = inner.left();
    if (cell.style.align == KymAlign::Center) left = inner.left() + (inner.width() - width) / 2;
    else if (cell.style.align == KymAlign::Right) left = inner.right() - width;
    if (cell.inkPitch) {
      const double baseline = lineTop + ink.above;
      if (!line.isEmpty()) ShapeLine(line, fitted.font, device, QPointF(left, baseline), out);
      bounds |= metrics.tightBoundingRect(line).translated(left, baseline);
      lineTop += ink.Pitch();
      continue;
    }
    if (!line.isEmpty()) ShapeLine(line, fitted.font, device, QPointF(left, lineTop + metrics.ascent()), out);
    bounds |= QRectF(left, lineTop, width, metrics.height());
    lineTop += metrics.lineSpacing();
  }
  return bounds;
}

PlacedValue Placement(const Fitted& fitted, const QRectF& textInMillimetres) {
  PlacedValue placed;
  placed.text = textInMillimetres;
  placed.printed = fitted.lines.join(QLatin1Char('\n'));
  placed.pointSize = fitted.pointSize;
  placed.lineCount = static_cast<int>(fitted.lines.size());
  placed.cut = fitted.cut;
  return placed;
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

// The dark modules as one path of squares (runs of a row joined), filled at once so that
// no seam shows between neighbours.
QPainterPath MatrixPath(const QRectF& area, const std::vector<QString>& rows) {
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
  return path;
}

QString PrepareText(const QString& text, bool wrap) {
  QString prepared = text;
  prepared.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  prepared.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  prepared.replace(QLatin1Char('\n'), wrap ? QChar(QChar::LineSeparator) : QChar(QLatin1Char(' ')));
  return prepared;
}

}  // namespace

bool FormLayout::FitsDevice(const QPaintDevice& device) const {
  return dpiX == device.logicalDpiX() && dpiY == device.logicalDpiY();
}

FormLayout FormPainter::Layout(QPaintDevice* device, const PrintValues& values, const FormLayout* captionsOf,
                               FittedValues* fitted) const {
  FormLayout layout;
  layout.dpiX = device->logicalDpiX();
  layout.dpiY = device->logicalDpiY();
  const double scale = layout.dpiX / kMillimetresPerInch;
  const auto toDevice = [scale](const KymRect& rect) {
    return QRectF(rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale);
  };
  const auto toMillimetres = [scale](const QRectF& rect) {
    return QRectF(rect.x() / scale, rect.y() / scale, rect.width() / scale, rect.height() / scale);
  };
  const auto cellOf = [](const KymRect& rect) { return QRectF(rect.x, rect.y, rect.width, rect.height); };

  if (captionsOf != nullptr && captionsOf->FitsDevice(*device) && captionsOf->captions.size() == form_.texts.size()) {
    layout.captionRuns = captionsOf->captionRuns;
    layout.captions = captionsOf->captions;
  }
  GlyphGatherer captionGlyphs, valueGlyphs;
  if (layout.captions.empty()) layout.captions.reserve(form_.texts.size());
  for (const KymText& text : form_.texts) {
    if (layout.captions.size() == form_.texts.size()) break;
    const KymFont& face = form_.fonts[static_cast<std::size_t>(text.style.font)];
    // Captions break where their text says; one that is too long for its cell shrinks a little.
    CellText cell{toDevice(text.rect), text.style, face.size, std::max(1.0, face.size - 2), true,
                  kKymMaxCellLines};
    cell.style.padding *= scale;
    const QString content = PrepareText(QString::fromStdString(text.content), true);
    const Fitted fitted = FitText(content, face, cell, device);
    PlacedValue placed = Placement(fitted, toMillimetres(SetLines(fitted, cell, device, captionGlyphs)));
    placed.cell = cellOf(text.rect);
    layout.captions.push_back(std::move(placed));
  }

  layout.values.reserve(form_.fields.size());
  for (std::size_t number = 0; number < form_.fields.size(); ++number) {
    const KymField& field = form_.fields[number];
    PlacedValue result;
    auto found = values.find(field.code);
    if ((found == values.end() || found->second.trimmed().isEmpty()) && !field.fallback.empty())
      found = values.find(field.fallback);
    if (found != values.end()) {
      const std::string stored = found->second.toStdString();
      QString text = QString::fromStdString(PrintedValue(field.format, stored));
      if (field.upper) text = text.toUpper();
      text = PrepareText(text, field.style.wrap);
      if (!text.isEmpty()) {
        const FittedValue* known = nullptr;
        if (fitted) {
          const auto entry = fitted->find({number, text});
          if (entry != fitted->end()) known = &entry->second;
        }
        if (known) {
          result = known->placed;
          for (const QGlyphRun& run : known->runs) valueGlyphs.Add(run, QPointF(0, 0));
        } else {
          const KymFont& face = form_.fonts[static_cast<std::size_t>(field.style.font)];
          CellText cell{toDevice(field.rect), field.style, face.size, field.minSize, field.shrink,
                        field.style.wrap ? field.maxLines : 1, field.inkPitch};
          cell.style.padding *= scale;
          const Fitted fit = FitText(text, face, cell, device);
          GlyphGatherer glyphs;
          result = Placement(fit, toMillimetres(SetLines(fit, cell, device, glyphs)));
          const QList<QGlyphRun> runs = glyphs.Runs();
          for (const QGlyphRun& run : runs) valueGlyphs.Add(run, QPointF(0, 0));
          if (fitted) {
            if (fitted->size() >= kMostFittedValues) fitted->clear();
            fitted->emplace(std::pair{number, text}, FittedValue{result, runs});
          }
        }
      }
    }
    result.code = field.code;
    result.cell = cellOf(field.rect);
    layout.values.push_back(std::move(result));
  }
  if (layout.captionRuns.isEmpty()) layout.captionRuns = captionGlyphs.Runs();
  layout.valueRuns = valueGlyphs.Runs();

  for (const KymMatrix& matrix : form_.matrices) {
    const auto found = values.find(matrix.code);
    if (found == values.end()) continue;
    const std::vector<QString> rows = MatrixRows(found->second);
    if (!rows.empty()) layout.matrices.push_back(MatrixPath(toDevice(matrix.rect), rows));
  }
  return layout;
}

void FormPainter::Draw(QPainter& painter, const FormLayout& layout) const {
  const double scale = layout.dpiX / kMillimetresPerInch;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // Lines of one width go in one stroke: one path on the page instead of one per line.
  QList<QLineF> stroke;
  for (std::size_t i = 0; i < form_.lines.size(); ++i) {
    const KymLine& line = form_.lines[i];
    stroke << QLineF(line.x1 * scale, line.y1 * scale, line.x2 * scale, line.y2 * scale);
    if (i + 1 < form_.lines.size() && form_.lines[i + 1].width == line.width) continue;
    painter.setPen(QPen(Qt::black, line.width * scale, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawLines(stroke);
    stroke.clear();
  }
  for (const KymBox& box : form_.boxes) {
    painter.setPen(QPen(Qt::black, box.width * scale, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(box.rect.x * scale, box.rect.y * scale, box.rect.width * scale, box.rect.height * scale));
  }
  painter.setPen(Qt::black);
  for (const QGlyphRun& run : layout.captionRuns) painter.drawGlyphRun(QPointF(0, 0), run);
  for (const QGlyphRun& run : layout.valueRuns) painter.drawGlyphRun(QPointF(0, 0), run);
  for (const QPainterPath& matrix : layout.matrices) painter.fillPath(matrix, Qt::black);
  painter.restore();
}

std::vector<PlacedValue> FormPainter::Paint(QPainter& painter, const PrintValues& values,
                                           std::vector<PlacedValue>* captions) const {
  FormLayout layout = Layout(painter.device(), values);
  Draw(painter, layout);
  if (captions != nullptr)
    captions->insert(captions->end(), std::make_move_iterator(layout.captions.begin()),
                     std::make_move_iterator(layout.captions.end()));
  return std::move(layout.values);
}
