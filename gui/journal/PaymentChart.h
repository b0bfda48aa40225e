#pragma once
// The payment report's bar chart: one bar per month of the period with its sum in rubles,
// a scale of round sums at the left. Painted by the program itself, on screen and on paper
// alike, so that no chart library has to be loaded with the window.

#include <QPalette>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

class PaymentChart : public QWidget {
 public:
  struct Bar {
    QString label;  // the month as shown under its bar
    double rubles = 0;
  };
  // The scale: lines every `step` rubles from 0 to `top`.
  struct Scale {
    double step = 1;
    double top = 1;
  };

  explicit PaymentChart(QWidget* parent = nullptr);

  void SetChart(const QString& title, std::vector<Bar> bars);
  const QString& Title() const { return title_; }
  const std::vector<Bar>& Bars() const { return bars_; }

  // Draws the chart into `area` with the painter's font (the window, a printer, a PDF file)
  // in the colours of `colours`: the background Base, the texts Text, the bars Highlight,
  // the lines of the scale between the two.
  void Paint(QPainter& painter, const QRectF& area, const QPalette& colours) const;
  // On screen: the widget's own palette, light or dark as the desktop's.
  void Paint(QPainter& painter, const QRectF& area) const { Paint(painter, area, palette()); }
  // On paper: dark ink on white whatever the screen's theme.
  static QPalette PaperColours();

  // Round steps (1, 2 or 5 times a power of ten), about five of them, the top at or above the
  // largest sum.
  static Scale ScaleFor(double largest);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
  std::vector<Bar> bars_;
};
