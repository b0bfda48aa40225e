#include "gui/journal/PaymentChart.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSteps = 5;

// `from` moved the fraction `part` of the way to `to`.
QColor Mixed(const QColor& from, const QColor& to, double part) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * part),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * part),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * part));
}

QString Rubles(double value) { return QLocale(QLocale::Russian, QLocale::Russia).toString(value, 'f', 0); }

}  // namespace

PaymentChart::PaymentChart(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaymentChart::SetChart(const QString& title, std::vector<Bar> bars) {
  title_ = title;
  bars_ = std::move(bars);
  update();
}

PaymentChart::Scale PaymentChart::ScaleFor(double largest) {
  if (!(largest > 0)) return {};
  const double rough = largest / kSteps;
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  const double residual = rough / magnitude;
  const double round = residual <= 1 ? 1 : residual <= 2 ? 2 : residual <= 5 ? 5 : 10;
  Scale scale;
  scale.step = round * magnitude;
  scale.top = std::ceil(largest / scale.step - 1e-9) * scale.step;
  return scale;
}

QPalette PaymentChart::PaperColours() {
  QPalette colours;
  colours.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
  colours.setColor(QPalette::Text, QColor(0x00, 0x00, 0x00));
  colours.setColor(QPalette::Highlight, QColor(0x20, 0x9f, 0xdf));
  return colours;
}

void PaymentChart::Paint(QPainter& painter, const QRectF& area, const QPalette& colours) const {
  const QColor background = colours.color(QPalette::Active, QPalette::Base);
  const QColor text = colours.color(QPalette::Active, QPalette::Text);
  const QColor barColour = colours.color(QPalette::Active, QPalette::Highlight);
  const QColor axisColour = Mixed(background, text, 0.5);
  const QColor lineColour = Mixed(background, text, 0.2);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(area, background);
  const QFont font = painter.font();
  QFont titleFont = font;
  titleFont.setBold(true);
  const QFontMetricsF metrics(font, painter.device());
  const double line = metrics.height();
  const double gap = line / 2;
  const double stroke = std::max(1.0, line / 16);

  painter.setFont(titleFont);
  painter.setPen(text);
  const QRectF titleBox(area.left(), area.top() + gap, area.width(), line);
  painter.drawText(titleBox, Qt::AlignCenter, QFontMetricsF(titleFont, painter.device())
                                                  .elidedText(title_, Qt::ElideRight, area.width()));
  painter.setFont(font);

  const Scale scale = ScaleFor(bars_.empty() ? 0 : std::max_element(bars_.begin(), bars_.end(), [](const Bar& a, const Bar& b) {
                                                     return a.rubles < b.rubles;
                                                   })->rubles);
  const int steps = static_cast<int>(std::lround(scale.top / scale.step));
  double labelWidth = 0;
  for (int i = 0; i <= steps; ++i) labelWidth = std::max(labelWidth, metrics.horizontalAdvance(Rubles(i * scale.step)));
  const QRectF plot(area.left() + gap + labelWidth + gap, titleBox.bottom() + gap + line / 2,
                    area.width() - 3 * gap - labelWidth - gap, 0);
  const double bottom = area.bottom() - gap - line - gap;
  QRectF bars = plot;
  bars.setBottom(bottom);
  if (bars.width() <= 0 || bars.height() <= 0) {
    painter.restore();
    return;
  }

  // The scale: a line and a sum at every step.
  for (int i = 0; i <= steps; ++i) {
    const double y = bars.bottom() - bars.height() * i / steps;
    painter.setPen(QPen(i == 0 ? axisColour : lineColour, stroke));
    painter.drawLine(QPointF(bars.left(), y), QPointF(bars.right(), y));
    painter.setPen(text);
    painter.drawText(QRectF(area.left() + gap, y - line / 2, labelWidth, line), Qt::AlignRight | Qt::AlignVCenter,
                     Rubles(i * scale.step));
  }
  if (bars_.empty()) {
    painter.restore();
    return;
  }

  // The bars, and under them the months; where the names do not fit, every second (third...)
  // is shown.
  const double slot = bars.width() / static_cast<double>(bars_.size());
  double widest = 0;
  for (const Bar& bar : bars_) widest = std::max(widest, metrics.horizontalAdvance(bar.label));
  const std::size_t every = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((widest + gap) / slot)));
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    const double left = bars.left() + slot * static_cast<double>(i);
    const double height = bars.height() * std::clamp(bars_[i].rubles / scale.top, 0.0, 1.0);
    painter.fillRect(QRectF(left + slot * 0.2, bars.bottom() - height, slot * 0.6, height), barColour);
    if (i % every == 0)
      painter.drawText(QRectF(left + slot / 2 - widest, bars.bottom() + gap / 2, 2 * widest, line), Qt::AlignCenter,
                       bars_[i].label);
  }
  painter.restore();
}

void PaymentChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter, rect());
}
