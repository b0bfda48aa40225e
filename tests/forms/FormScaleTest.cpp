// Both payment forms in their tab pages at several window sizes, on the screen scale the
// run is started with (QT_SCALE_FACTOR 1, 1.5 and 2 are separate runs): every label and
// list shows its text whole, every control lies inside the form and the form inside its
// page, and the frame of every edit is drawn on all four sides of the window's pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <memory>
#include <span>

#include "CZelPlnForm.h"
#include "CZelPltForm.h"
#include "DialogBuilder.h"
#include "FormPage.h"
#include "FormWidgetFixture.h"
#include "FormZoom.h"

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

template <typename Form>
void CheckAtEverySize(std::span<const WholeValue> values) {
  FakeHost host;
  QMainWindow window;
  auto* page = new FormPage(new Form(&host), &window);
  window.setCentralWidget(page);
  const double ratio = window.devicePixelRatioF();
  const WindowSize sizes[] = {{420, 340}, {700, 560}, {900, 760}, {1300, 1000}};
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const WindowSize size : sizes) {
    window.resize(size.width, size.height);
    QApplication::processEvents();
    CZelFormView* form = page->Form();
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

TEST(FormsAtThisScale, ThePaymentOrderShowsEveryFrameLabelAndValue) { CheckAtEverySize<CZelPltForm>(kOrderValues); }
TEST(FormsAtThisScale, ThePaymentRequestShowsEveryFrameLabelAndValue) { CheckAtEverySize<CZelPlnForm>(kRequestValues); }

TEST(FormsAtThisScale, TheRunHasTheScaleItWasStartedWith) {
  const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
  if (asked.isEmpty()) GTEST_SKIP() << "no scale asked";
  QWidget widget;
  widget.show();
  EXPECT_DOUBLE_EQ(widget.devicePixelRatioF(), asked.toDouble());
}

}  // namespace
