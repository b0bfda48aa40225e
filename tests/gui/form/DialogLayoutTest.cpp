#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QWidget>
#include <QAccessible>

#include "gui/form/DialogBuilder.h"
#include "gui/form/DialogLayout.h"
#include "forms/PaymentControls.h"

namespace {

DialogLayout Parse(const char* text) {
  DialogLayoutResult result = ParseDialogLayout(QString::fromUtf8(text));
  EXPECT_TRUE(result.dialog.has_value()) << qPrintable(result.error);
  return result.dialog.value_or(DialogLayout{});
}

std::vector<int> TabOrderIds(const BuiltDialog& built) {
  std::vector<int> ids;
  for (const QWidget* widget : built.tabOrder) ids.push_back(widget->property("controlId").toInt());
  return ids;
}

TEST(DialogLayoutFormat, ReadsControlsWithTextsStylesAndItems) {
  const DialogLayout dialog = Parse(
      "// comment line\n"
      "DIALOG 7 100 50 \"Заголовок\"\n"
      "ITEMS kinds \"почтой\" \" \" \"\"\n"
      "LABEL -1 2 3 40 8 \"Сказал \"\"да\"\"\" RIGHT\n"
      "EDIT 1000 44 5 34 12 DIGITS READONLY\n"
      "DROPLIST 1031 10 20 50 12 ITEMS=kinds NOTAB\n");
  EXPECT_EQ(dialog.id, 7);
  EXPECT_EQ(dialog.size, QSize(100, 50));
  EXPECT_EQ(dialog.caption, QStringLiteral("Заголовок"));
  ASSERT_EQ(dialog.controls.size(), 3u);
  EXPECT_EQ(dialog.controls[0].text, QStringLiteral("Сказал \"да\""));
  EXPECT_TRUE(dialog.controls[0].Has(kStyleAlignRight));
  EXPECT_EQ(dialog.controls[1].rect, QRect(44, 5, 34, 12));
  EXPECT_TRUE(dialog.controls[1].Has(kStyleDigitsOnly));
  EXPECT_TRUE(dialog.controls[1].Has(kStyleReadOnly));
  EXPECT_FALSE(dialog.controls[1].Has(kStyleMultiLine));
  EXPECT_EQ(dialog.controls[2].items, (QStringList{QStringLiteral("почтой"), QStringLiteral(" "), QString()}));
  EXPECT_FALSE(dialog.controls[2].TakesFocus());
}

TEST(DialogLayoutFormat, BuildsAListThatSelectsOneLineAndIsReachedByTab) {
  QWidget parent;
  const DialogLayout dialog = Parse(
      "DIALOG 145 301 257\n"
      "LIST 1037 7 7 287 224\n"
      "BUTTON 1 181 236 55 14 \"OK\"\n");
  ASSERT_EQ(dialog.controls.size(), 2u);
  EXPECT_EQ(dialog.controls[0].kind, ControlKind::List);
  EXPECT_TRUE(dialog.controls[0].TakesFocus());
  const BuiltDialog built = BuildDialog(dialog, &parent, {});
  auto* list = qobject_cast<QTreeWidget*>(built.Control(1037));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(list->rootIsDecorated());
  EXPECT_EQ(list->geometry(), DialogUnitsToPixels(QRect(7, 7, 287, 224), built.units));
  EXPECT_EQ(TabOrderIds(built), (std::vector<int>{1037, 1}));
}

// A caption is the buddy of the field right of it on its line or just under it, so that
// assistive technology reads it as the field's name; a caption far from any field is no one's.
TEST(DialogLayoutFormat, CaptionsBesideOrAboveAFieldAreItsBuddies) {
  QWidget parent;
  const DialogLayout dialog = Parse(
      "DIALOG 150 240 120\n"
      "LABEL -1 6 8 40 8 \"&Рубрика:\"\n"
      "COMBO 1001 50 6 180 60\n"
      "LABEL -1 6 24 100 8 \"Имя шаблона\"\n"
      "EDIT 1002 6 34 224 12\n"
      "LABEL -1 6 60 40 8 \"Просто текст\"\n"
      "EDIT 1003 150 90 80 12\n"
      "BUTTON 1 130 100 50 14 \"OK\"\n");
  const BuiltDialog built = BuildDialog(dialog, &parent, {});
  const auto caption = [&built](std::size_t index) { return qobject_cast<QLabel*>(built.allWidgets.at(index)); };
  EXPECT_EQ(caption(0)->buddy(), built.Control(1001)) << "beside";
  EXPECT_EQ(caption(2)->buddy(), built.Control(1002)) << "above";
  EXPECT_EQ(caption(4)->buddy(), nullptr) << "far from any field";
  const auto name = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name); };
  EXPECT_EQ(name(built.Control(1001)), QStringLiteral("Рубрика:"));
  EXPECT_EQ(name(built.Control(1002)), QStringLiteral("Имя шаблона"));
}

QPixmap Filled(int size, Qt::GlobalColor colour) {
  QPixmap pixmap(size, size);
  pixmap.fill(colour);
  return pixmap;
}

TEST(DialogLayoutFormat, AnIconIsNeverFocusedAndShowsTheLargestSizeThatFits) {
  QWidget parent;
  const DialogLayout dialog = Parse(
      "DIALOG 100 200 60\n"
      "ICON 1000 4 4 40 40\n"
      "ICON 1001 50 4 8 8\n"
      "LABEL 1002 60 4 40 40\n"
      "BUTTON 1 150 4 40 14 \"OK\"\n");
  EXPECT_EQ(dialog.controls[0].kind, ControlKind::Icon);
  EXPECT_FALSE(dialog.controls[0].TakesFocus());
  const BuiltDialog built = BuildDialog(dialog, &parent, {});
  EXPECT_EQ(TabOrderIds(built), (std::vector<int>{1}));
  EXPECT_EQ(built.Control(1000)->focusPolicy(), Qt::NoFocus);

  QIcon icon;
  icon.addPixmap(Filled(16, Qt::red));
  icon.addPixmap(Filled(32, Qt::green));
  icon.addPixmap(Filled(256, Qt::blue));
  for (int id : {1000, 1001, 1002}) SetControlIcon(built.Control(id), icon);

  auto* large = qobject_cast<QLabel*>(built.Control(1000));
  ASSERT_NE(large, nullptr);
  ASSERT_GE(std::min(large->width(), large->height()), 32) << "40 units leave room for 32 pixels";
  ASSERT_LT(std::min(large->width(), large->height()), 256);
  const QImage shown = large->pixmap().toImage();
  EXPECT_EQ(shown.size() / shown.devicePixelRatio(), QSize(32, 32));
  EXPECT_EQ(shown.pixelColor(4, 4), QColor(Qt::green));

  auto* small = qobject_cast<QLabel*>(built.Control(1001));
  ASSERT_LT(std::min(small->width(), small->height()), 16);
  EXPECT_LE(small->pixmap().width() / small->pixmap().devicePixelRatio(), std::min(small->width(), small->height()))
      << "an icon larger than its place is scaled down to fit";
  EXPECT_TRUE(qobject_cast<QLabel*>(built.Control(1002))->pixmap().isNull()) << "a label takes no icon";
}

TEST(DialogLayoutFormat, RejectsMistakesWithTheLineNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"EDIT 1 0 0 10 10\n", "line 1: the DIALOG line must come first"},
      {"DIALOG 1 100 50\nKNOB 1 0 0 10 10\n", "line 2: unknown keyword KNOB"},
      {"DIALOG 1 100 50\nEDIT 1 0 0 10 10\nEDIT 1 20 0 10 10\n", "line 3: control id 1 is used twice"},
      {"DIALOG 1 100 50\nEDIT 1 95 0 10 10\n", "line 2: control 1 lies outside the dialog"},
      {"DIALOG 1 100 50\nEDIT 1 0 0 0 10\n", "line 2: control 1 has no size"},
      {"DIALOG 1 100 50\nDROPLIST 1 0 0 10 10 ITEMS=none\n", "line 2: unknown item list none"},
      {"DIALOG 1 100 50\nITEMS a \"x\"\nLIST 1 0 0 10 10 ITEMS=a\n", "line 3: ITEMS= belongs to a DROPLIST"},
      {"DIALOG 1 100 50\nLABEL -1 0 0 10 10 \"open\n", "line 2: unterminated quoted text"},
      {"DIALOG 1 100 50\nEDIT 1 0 x 10 10\n", "line 2: x is not a number"},
      {"DIALOG 1 100 50\nEDIT 1 0 0 10 10 BOLD\n", "line 2: unknown style BOLD"},
      {"DIALOG 1 100 50\nICON 1 0 0 10 10 \"131\"\n", "line 2: an ICON has no text"},
      {"// nothing\n", "no DIALOG line"},
  };
  for (const Case& c : cases) {
    const DialogLayoutResult result = ParseDialogLayout(QString::fromUtf8(c.text));
    EXPECT_FALSE(result.dialog.has_value()) << c.text;
    EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.error))) << c.text << " -> " << qPrintable(result.error);
  }
}

TEST(DialogUnits, ScaleFromTheAverageLetterWidthAndTheFontHeight) {
  QWidget parent;
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(12);
  parent.setFont(font);
  const DialogLayout dialog = Parse("DIALOG 1 300 100\nEDIT 5 100 16 40 12\n");
  const BuiltDialog built = BuildDialog(dialog, &parent, {});

  const QFontMetrics metrics(parent.font());
  const int averageWidth =
      (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) + 26) / 52;
  ASSERT_GT(averageWidth, 0);
  // The height of a laid-out line of text (Liberation Sans at 12 pt: 18 pixels, where the
  // rounded font height says 17).
  const int lineHeight = metrics.boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, "Сч. N").height();
  ASSERT_GE(lineHeight, metrics.height());
  const QWidget* edit = built.Control(5);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->x(), 100 * averageWidth / 4);
  EXPECT_EQ(edit->y(), 2 * lineHeight);
  EXPECT_EQ(edit->width(), 40 * averageWidth / 4);
  EXPECT_EQ(built.pixelSize, QSize(75 * averageWidth, (100 * lineHeight + 4) / 8));
}

TEST(DialogUnits, AOneLineLabelHoldsItsLineAtEveryFontSize) {
  const DialogLayout dialog = Parse("DIALOG 1 100 40\nLABEL 1 5 5 60 8 \"Сч. N\"\n");
  for (int pixels = 8; pixels <= 40; ++pixels) {
    QWidget parent;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    parent.setFont(font);
    const BuiltDialog built = BuildDialog(dialog, &parent, {});
    EXPECT_TRUE(TextFitsControl(built.Control(1))) << pixels << " pixels: " << built.Control(1)->height() << " high";
  }
}

TEST(DialogUnits, KeepControlsThatTouchTouchingInPixels) {
  // With 7-pixel letters a unit is 1.75 pixels: 103 units are 180.25, 118 are 206.5.
  // Rounding the width (26.25) on its own would leave a pixel's gap.
  const DialogBaseUnits units{7, 14};
  const QRect day = DialogUnitsToPixels(QRect(103, 5, 15, 12), units);
  const QRect month = DialogUnitsToPixels(QRect(118, 5, 50, 12), units);
  EXPECT_EQ(day.x(), 180);
  EXPECT_EQ(month.x(), 207);
  EXPECT_EQ(day.x() + day.width(), month.x());
}

TEST(DialogUnits, FollowAFontChangeOfTheForm) {
  QWidget parent;
  const DialogLayout dialog = Parse("DIALOG 1 300 100\nEDIT 5 100 16 40 12\n");
  BuiltDialog built = BuildDialog(dialog, &parent, {});
  const int before = built.Control(5)->x();
  QFont larger = parent.font();
  larger.setPointSize(larger.pointSize() * 2);
  parent.setFont(larger);
  RescaleDialog(dialog, built, &parent);
  EXPECT_GT(built.Control(5)->x(), before * 3 / 2);
}

TEST(PaymentLayouts, BothLoadWithTheirSizes) {
  struct Case {
    int id;
    QSize size;
  };
  for (const Case& c : {Case{139, QSize(361, 321)}, Case{137, QSize(363, 299)}}) {
    const DialogLayoutResult result = LoadDialogLayout(c.id);
    ASSERT_TRUE(result.dialog.has_value()) << qPrintable(result.error);
    EXPECT_EQ(result.dialog->size, c.size);
  }
  EXPECT_FALSE(LoadDialogLayout(4711).dialog.has_value());
}

// The toggles of the own requisites (1036, 1026) are pressed by their access keys, not reached by Tab.
TEST(PaymentLayouts, ReachTheirControlsInTheOrderOfTheForm) {
  const std::vector<int> order = {1000, 1001, 1029, 1002, 1031, 1025, 1009, 1008, 1028, 1003, 1021, 1005,
                                  1004, 1010, 1007, 1011, 1016, 1015, 1017, 1006, 1024, 1013, 1012, 1020, 1022,
                                  1019, 1032, 1033, 1034, 1026, 1027, 1030, 1035, 1037, 1039, 1040, 1041,
                                  1023, 1048, 1014};
  const std::vector<int> request = {1000, 1001, 1029, 1002, 1031, 1021, 1024, 1008, 1028,
                                    1003, 1040, 1005, 1004, 1010, 1007, 1011, 1016, 1015, 1017, 1006, 1041,
                                    1013, 1012, 1020, 1022, 1019, 1023, 1048, 1014, 1009};
  for (const auto& [id, expected] : {std::pair{139, order}, std::pair{137, request}}) {
    QWidget parent;
    const BuiltDialog built = BuildDialog(*LoadDialogLayout(id).dialog, &parent, {});
    EXPECT_EQ(TabOrderIds(built), expected) << "template " << id;
  }
}

TEST(PaymentLayouts, OfferTheMonthsAndPaymentKindsWithNothingSelected) {
  QWidget parent;
  const BuiltDialog built = BuildDialog(*LoadDialogLayout(139).dialog, &parent, {});
  for (const int id : {1029, 1033, 1040}) {
    auto* months = qobject_cast<QComboBox*>(built.Control(id));
    ASSERT_NE(months, nullptr) << id;
    ASSERT_EQ(months->count(), 13);
    EXPECT_EQ(months->itemText(0), QStringLiteral("Января"));
    EXPECT_EQ(months->itemText(11), QStringLiteral("Декабря"));
    EXPECT_EQ(months->itemText(12), QString());
    EXPECT_EQ(months->currentIndex(), -1);
    EXPECT_FALSE(months->isEditable());
  }
  auto* kinds = qobject_cast<QComboBox*>(built.Control(1031));
  ASSERT_NE(kinds, nullptr);
  const QStringList expected = {QStringLiteral("почтой"), QStringLiteral("телеграфом"), QStringLiteral("электронно"),
                                QStringLiteral(" ")};
  QStringList items;
  for (int i = 0; i < kinds->count(); ++i) items << kinds->itemText(i);
  EXPECT_EQ(items, expected);
}

TEST(PaymentLayouts, ShowEveryLabelWhole) {
  for (const int id : {139, 137}) {
    QWidget parent;
    const BuiltDialog built = BuildDialog(*LoadDialogLayout(id).dialog, &parent, {});
    for (const QWidget* control : built.allWidgets)
      EXPECT_TRUE(TextFitsControl(control)) << "template " << id << ": \""
                                            << qPrintable(control->property("text").toString()) << "\" in "
                                            << control->width() << "x" << control->height();
  }
}

TEST(PaymentLayouts, TheFitCheckNoticesTextsTooWideForTheirControls) {
  QWidget parent;
  const DialogLayout dialog = Parse(
      "DIALOG 1 300 100\n"
      "ITEMS months \"Сентября\"\n"
      "LABEL 1 5 5 20 8 \"Основание налогового платежа:\"\n"
      "LABEL 2 5 20 200 8 \"Основание налогового платежа:\"\n"
      "DROPLIST 3 5 40 20 12 ITEMS=months\n"
      "DROPLIST 4 5 60 80 12 ITEMS=months\n"
      "BUTTON 5 5 80 20 13 \"В том числе НДС\"\n");
  const BuiltDialog built = BuildDialog(dialog, &parent, {});
  EXPECT_FALSE(TextFitsControl(built.Control(1)));
  EXPECT_TRUE(TextFitsControl(built.Control(2)));
  EXPECT_FALSE(TextFitsControl(built.Control(3)));
  EXPECT_TRUE(TextFitsControl(built.Control(4)));
  EXPECT_FALSE(TextFitsControl(built.Control(5)));
}

TEST(PaymentLayouts, ShowTheFixedOperationKind) {
  for (const auto& [id, kind] : {std::pair{139, "01"}, std::pair{137, "02"}}) {
    const DialogLayout dialog = *LoadDialogLayout(id).dialog;
    const auto label = std::find_if(dialog.controls.begin(), dialog.controls.end(),
                                    [](const ControlLayout& c) { return c.text == QStringLiteral("Вид оп."); });
    ASSERT_NE(label, dialog.controls.end());
    ASSERT_NE(label + 1, dialog.controls.end());
    EXPECT_EQ((label + 1)->text, QString::fromLatin1(kind)) << id;
  }
}

}  // namespace
