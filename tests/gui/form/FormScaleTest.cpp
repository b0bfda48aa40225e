// Both payment forms in their tab pages at several window sizes, on the screen scale the
// run is started with (QT_SCALE_FACTOR 1, 1.5 and 2 are separate runs): every label and
// list shows its text whole, every control lies inside the form and the form inside its
// page, and the frame of every edit is drawn on all four sides of the window's pixels.
// At every zoom the forms take, each code and account holds its widest legal value and the
// bank names and the purpose their lines without a scroll bar, every caption shows its text
// whole, and no caption's text lies over another control or left of the form's margin.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextDocument>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "gui/form/PaymentRequestForm.h"
#include "gui/form/PaymentOrderForm.h"
#include "gui/form/DialogBuilder.h"
#include "gui/form/FormPage.h"
#include "tests/gui/form/FormWidgetFixture.h"
#include "forms/FormZoom.h"

namespace {

int Lightness(QRgb pixel) { return qGray(pixel); }

// True when most of one edge of `rect` (window pixels) is drawn darker than the inside of
// the control: the frame is there and not painted over.
bool EdgeDrawn(const QImage& image, const QRect& rect, int side) {
  const QPoint inside = rect.center();
  const int base = Lightness(image.pixel(inside.x(), rect.top() + rect.height() / 2));
  int drawn = 0;
  int samples = 0;
  const bool vertical = side == 0 || side == 2;  // left, right
  const int from = vertical ? rect.top() + 3 : rect.left() + 3;
  const int to = vertical ? rect.bottom() - 3 : rect.right() - 3;
  for (int along = from; along <= to; ++along) {
    bool dark = false;
    // The frame's pixel is the edge's own or the next one in.
    for (int in = 0; in <= 1 && !dark; ++in) {
      const int x = side == 0 ? rect.left() + in : side == 2 ? rect.right() - in : along;
      const int y = side == 1 ? rect.top() + in : side == 3 ? rect.bottom() - in : along;
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      dark = Lightness(image.pixel(x, y)) < base - 25;
    }
    drawn += dark ? 1 : 0;
    ++samples;
  }
  return samples > 0 && drawn * 10 >= samples * 9;
}

// Edits that show a code of fixed length whole: control and characters.
struct WholeValue {
  int control;
  int characters;
};
// INN, accounts and BIKs of both forms; the budget code and ОКТМО of the payment order.
const WholeValue kOrderValues[] = {{1003, 12}, {1005, 20}, {1007, 9}, {1011, 20}, {1015, 9},
                                   {1017, 20}, {1006, 12}, {1013, 20}, {1026, 20}, {1027, 11}};
const WholeValue kRequestValues[] = {{1003, 12}, {1005, 20}, {1007, 9}, {1011, 20}, {1015, 9},
                                     {1017, 20}, {1006, 12}, {1013, 20}};

// The widest digit repeated fits inside the edit's frame and text margins.
bool ShowsWhole(const QLineEdit* edit, int characters) {
  const int text = edit->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0')));
  const QMargins margins = edit->textMargins();
  // The frame and the edit's own margin on each side (Fusion: 2 + 2 pixels).
  return text + margins.left() + margins.right() + 8 <= edit->width();
}

struct WindowSize {
  int width;
  int height;
};

// Where a control puts its ink: a caption's text as laid out in its rectangle (it may wrap),
// any other control its whole rectangle. In the form's coordinates.
QRect InkRect(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control); label && label->pixmap().isNull()) {
    const QRect text = QFontMetrics(label->font())
                           .boundingRect(QRect(QPoint(0, 0), label->size()),
                                         static_cast<int>(label->alignment()) | Qt::TextWordWrap, label->text());
    return text.translated(label->pos());
  }
  return control->geometry();
}

QString Named(const QWidget* control) {
  const QString text = control->property("text").toString();
  return QStringLiteral("%1 \"%2\"").arg(control->property("controlId").toInt()).arg(text);
}

// No caption's text lies over or right under another caption or over a field, no two fields
// overlap, and nothing starts left of the form's margin (where its leftmost fields start).
void ExpectNothingOverlaps(const FormView& form) {
  const std::vector<QWidget*>& controls = form.Dialog().allWidgets;
  int margin = form.width();
  for (const QWidget* control : controls)
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control))
      margin = std::min(margin, control->x());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (!controls[i]->isVisible()) continue;
    const QRect ink = InkRect(controls[i]);
    // Fields fall on whole device pixels, captions not: a pixel apart is the same margin.
    EXPECT_GE(ink.left(), margin - 1) << Named(controls[i]).toStdString() << " starts at " << ink.left()
                                  << ", left of the margin at " << margin;
    for (std::size_t k = i + 1; k < controls.size(); ++k) {
      if (!controls[k]->isVisible()) continue;
      const QRect other = InkRect(controls[k]);
      // Two captions one above the other keep a quarter of a line between them, or they read as one.
      const bool captions = qobject_cast<const QLabel*>(controls[i]) && qobject_cast<const QLabel*>(controls[k]);
      const int gap = captions ? controls[i]->fontMetrics().height() / 4 : 0;
      EXPECT_FALSE(ink.adjusted(0, -gap, 0, gap).intersects(other))
          << Named(controls[i]).toStdString() << " at " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
          << ink.height() << " overlaps " << Named(controls[k]).toStdString() << " at " << other.x() << ","
          << other.y() << " " << other.width() << "x" << other.height();
    }
  }
}

template <typename Form>
void CheckAtEverySize(std::span<const WholeValue> values) {
  FakeHost host;
  const BankDirectory directory = WidgetTestDirectory();
  QMainWindow window;
  auto* page = new FormPage(new Form(&host, CheckSources{directory}, WidgetTestPlaces().ProgramFolder()), &window);
  window.setCentralWidget(page);
  const double ratio = window.devicePixelRatioF();
  const WindowSize sizes[] = {{420, 340}, {700, 560}, {900, 760}, {1300, 1000}};
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const WindowSize size : sizes) {
    window.resize(size.width, size.height);
    QApplication::processEvents();
    FormView* form = page->Form();
    SCOPED_TRACE(testing::Message() << "window " << size.width << "x" << size.height << " at scale " << ratio
                                    << ", zoom " << form->Zoom());
    // Whole in the page, or scrolled when the page is smaller than the form at its smallest.
    EXPECT_TRUE(page->viewport()->rect().contains(form->geometry()) ||
                page->horizontalScrollBar()->isVisible() || page->verticalScrollBar()->isVisible());
    const QImage image = window.grab().toImage();
    ASSERT_EQ(image.width(), std::lround(window.width() * ratio));
    for (const WholeValue value : values) {
      const auto* edit = qobject_cast<const QLineEdit*>(form->Control(value.control));
      ASSERT_NE(edit, nullptr) << value.control;
      EXPECT_TRUE(ShowsWhole(edit, value.characters))
          << "control " << value.control << " is " << edit->width() << " wide for " << value.characters << " digits";
    }
    ExpectNothingOverlaps(*form);
    for (QWidget* control : form->Dialog().allWidgets) {
      const QString text = control->property("text").toString();
      EXPECT_TRUE(TextFitsControl(control)) << "control " << control->property("controlId").toInt() << " \""
                                            << text.toStdString() << "\" in " << control->width() << "x"
                                            << control->height();
      EXPECT_TRUE(form->rect().contains(control->geometry())) << "\"" << text.toStdString() << "\"";
      if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QPlainTextEdit*>(control)) continue;
      const QRect logical(control->mapTo(&window, QPoint(0, 0)), control->size());
      // Below the smallest zoom the page scrolls: what is out of sight is not looked at.
      if (!QRect(page->viewport()->mapTo(&window, QPoint(0, 0)), page->viewport()->size()).contains(logical)) continue;
      const QRect pixels(QPoint(std::lround(logical.left() * ratio), std::lround(logical.top() * ratio)),
                         QPoint(std::lround((logical.right() + 1) * ratio) - 1,
                                std::lround((logical.bottom() + 1) * ratio) - 1));
      for (int side = 0; side < 4; ++side)
        EXPECT_TRUE(EdgeDrawn(image, pixels, side))
            << "frame side " << side << " of control " << control->property("controlId").toInt() << " at "
            << pixels.x() << "," << pixels.y() << " " << pixels.width() << "x" << pixels.height();
    }
  }
}

TEST(FormsAtThisScale, ThePaymentOrderShowsEveryFrameLabelAndValue) { CheckAtEverySize<PaymentOrderForm>(kOrderValues); }
TEST(FormsAtThisScale, ThePaymentRequestShowsEveryFrameLabelAndValue) { CheckAtEverySize<PaymentRequestForm>(kRequestValues); }

// --- the widest value of each code and the lines of each multi-line field, at every zoom ---

// What a field may legally hold, one character a position: '9' a digit, 'L' a digit or a
// Latin capital (the fifth and sixth of a КПП), 'A' a digit or any Latin or Cyrillic letter
// (a 25-character УИН).
struct WidestCode {
  int control;
  const char* pattern;
  const char* what;
};
constexpr const char* kInn = "999999999999";
constexpr const char* kKpp = "9999LL999";
constexpr const char* kAccount = "99999999999999999999";
constexpr const char* kBik = "999999999";
constexpr const char* kUin = "AAAAAAAAAAAAAAAAAAAAAAAAA";
constexpr const char* kBudgetCode = "99999999999999999999";
constexpr const char* kOktmo = "99999999999";
const WidestCode kOrderCodes[] = {
    {1003, kInn, "ИНН плательщика"},     {1021, kKpp, "КПП плательщика"},
    {1005, kAccount, "счет плательщика"}, {1007, kBik, "БИК банка плательщика"},
    {1011, kAccount, "корр. счет банка плательщика"},
    {1015, kBik, "БИК банка получателя"}, {1017, kAccount, "корр. счет банка получателя"},
    {1006, kInn, "ИНН получателя"},      {1024, kKpp, "КПП получателя"},
    {1013, kAccount, "счет получателя"},  {1022, kUin, "Код (УИН)"},
    {1026, kBudgetCode, "КБК"},         {1027, kOktmo, "ОКТМО"}};
const WidestCode kRequestCodes[] = {
    {1003, kInn, "ИНН плательщика"},     {1040, kKpp, "КПП плательщика"},
    {1005, kAccount, "счет плательщика"}, {1007, kBik, "БИК банка плательщика"},
    {1011, kAccount, "корр. счет банка плательщика"},
    {1015, kBik, "БИК банка получателя"}, {1017, kAccount, "корр. счет банка получателя"},
    {1006, kInn, "ИНН получателя"},      {1041, kKpp, "КПП получателя"},
    {1013, kAccount, "счет получателя"},  {1022, kUin, "Код (УИН)"}};

// Multi-line fields and the lines each shows without a scroll bar (the same ids in both forms).
struct ShownLines {
  int control;
  int lines;
  const char* what;
};
const ShownLines kShownLines[] = {{1010, 3, "банк плательщика"}, {1016, 3, "банк получателя"}, {1014, 4, "назначение платежа"}};

// The value of `code` that is widest in `metrics`: at each position the widest character
// the position may hold.
QString WidestValue(const WidestCode& code, const QFontMetrics& metrics) {
  const QString digits = QStringLiteral("0123456789");
  QString latinCapitals;
  for (char c = 'A'; c <= 'Z'; ++c) latinCapitals += QLatin1Char(c);
  QString letters = latinCapitals + latinCapitals.toLower() + QStringLiteral("Ёё");
  for (char16_t c = u'А'; c <= u'я'; ++c) letters += QChar(c);
  const auto widest = [&metrics](const QString& admitted) {
    QChar found = admitted.front();
    for (const QChar c : admitted)
      if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(found)) found = c;
    return found;
  };
  QString value;
  for (const char* position = code.pattern; *position != '\0'; ++position)
    value += widest(*position == '9' ? digits : *position == 'L' ? digits + latinCapitals : digits + letters);
  return value;
}

// The width a line edit lays its text out in, as QLineEdit computes it: the style's
// contents rectangle less the text margins and the edit's own two pixels on each side.
// The text shows whole, without scrolling, when it and the cursor (and one pixel) fit.
int TextRoom(const QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->contentsRect();
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  if (edit->isReadOnly()) option.state |= QStyle::State_ReadOnly;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  const QMargins text = edit->textMargins();
  constexpr int kLineEditMargin = 2;
  const int cursor = edit->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, edit);
  return contents.width() - text.left() - text.right() - 2 * kLineEditMargin - 1 - cursor;
}

// Every zoom the form can take: one per font size from the smallest zoom to the largest.
std::vector<double> EveryFontZoom(const FormView& form) {
  std::vector<double> zooms = {kSmallestFormZoom};
  while (zooms.back() < kLargestFormZoom - 1e-9) zooms.push_back(form.NextLargerFontZoom(zooms.back()));
  return zooms;
}

template <typename Form>
void CheckValuesAtEveryZoom(std::span<const WidestCode> codes) {
  FakeHost host;
  const BankDirectory directory = WidgetTestDirectory();
  Form form(&host, CheckSources{directory}, WidgetTestPlaces().ProgramFolder());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const std::vector<double> zooms = EveryFontZoom(form);
  ASSERT_GE(zooms.size(), 10u) << "the font grows by whole pixels from the smallest zoom to the largest";
  for (const double zoom : zooms) {
    form.SetZoom(zoom);
    QApplication::processEvents();
    SCOPED_TRACE(testing::Message() << "zoom " << zoom << " (font " << QFontInfo(form.font()).pixelSize()
                                    << " px) at scale " << form.devicePixelRatioF());
    ExpectNothingOverlaps(form);
    for (const QWidget* control : form.Dialog().allWidgets)
      EXPECT_TRUE(TextFitsControl(control)) << Named(control).toStdString() << " in " << control->width() << "x"
                                            << control->height() << ", its text takes " << InkRect(control).width()
                                            << "x" << InkRect(control).height();
    for (const WidestCode& code : codes) {
      const auto* edit = qobject_cast<const QLineEdit*>(form.Control(code.control));
      ASSERT_NE(edit, nullptr) << code.what;
      const QString value = WidestValue(code, QFontMetrics(edit->font()));
      const int needed = QFontMetrics(edit->font()).horizontalAdvance(value);
      EXPECT_LE(needed, TextRoom(edit)) << code.what << " (" << code.control << "): "
                                        << value.toStdString() << " takes " << needed << " px, the edit "
                                        << edit->width() << " px wide gives " << TextRoom(edit);
    }
    for (const ShownLines& field : kShownLines) {
      auto* edit = qobject_cast<QPlainTextEdit*>(form.Control(field.control));
      ASSERT_NE(edit, nullptr) << field.what;
      // Each line takes its line spacing, the exact one rounded up to a whole pixel where that
      // is more; the document margin is above and below, and the edit counts a line as shown
      // only with a pixel below it.
      const int margin = static_cast<int>(std::ceil(edit->document()->documentMargin()));
      const int pitch = std::max(edit->fontMetrics().lineSpacing(),
                                 static_cast<int>(std::ceil(QFontMetricsF(edit->font()).lineSpacing())));
      const int needed = field.lines * pitch + 2 * margin + 1;
      EXPECT_LE(needed, edit->viewport()->height())
          << field.what << " (" << field.control << "): " << field.lines << " lines take " << needed
          << " px, the edit " << edit->height() << " px high shows " << edit->viewport()->height();
      // The same with a text of that many short lines: no scroll bar is needed.
      QStringList lines;
      for (int line = 1; line <= field.lines; ++line) lines << QStringLiteral("Строка %1").arg(line);
      edit->setPlainText(lines.join(QLatin1Char('\n')));
      QApplication::processEvents();
      EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0) << field.what << ": " << field.lines << " lines scroll";
      EXPECT_FALSE(edit->verticalScrollBar()->isVisible()) << field.what;
      edit->clear();
    }
  }
}

TEST(FormsAtThisScale, ThePaymentOrderShowsTheWidestCodesAndItsLinesAtEveryZoom) {
  CheckValuesAtEveryZoom<PaymentOrderForm>(kOrderCodes);
}
TEST(FormsAtThisScale, ThePaymentRequestShowsTheWidestCodesAndItsLinesAtEveryZoom) {
  CheckValuesAtEveryZoom<PaymentRequestForm>(kRequestCodes);
}

TEST(FormsAtThisScale, TheRunHasTheScaleItWasStartedWith) {
  const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
  if (asked.isEmpty()) GTEST_SKIP() << "no scale asked";
  QWidget widget;
  widget.show();
  EXPECT_DOUBLE_EQ(widget.devicePixelRatioF(), asked.toDouble());
}

}  // namespace
