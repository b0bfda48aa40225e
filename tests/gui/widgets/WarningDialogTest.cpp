// The warning dialog from the keyboard: Enter goes on, Escape stops, Tab walks the
// template's order, and a long list of messages can be read through.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "gui/widgets/WarningDialog.h"
#include "tests/common/KeyboardTest.h"
#include "tests/common/TestText.h"

namespace {

ErrorList ManyMessages(int count) {
  ErrorList messages;
  for (int i = 1; i <= count; ++i) messages.push_back(W("Отсутствует реквизит номер ") + std::to_string(i));
  return messages;
}

QPushButton* Button(QWidget* dialog, const QString& text) {
  for (auto* button : dialog->findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

TEST(WarningDialogKeyboard, EnterGoesOnAndEscapeStops) {
  for (const DialogEndingKey& c : kDialogEndingKeys) {
    WarningDialog dialog(ManyMessages(3));
    ASSERT_NO_FATAL_FAILURE(ShowActive(dialog));
    QPushButton* goOn = Button(&dialog, QStringLiteral("Продолжить"));
    ASSERT_NE(goOn, nullptr);
    EXPECT_TRUE(goOn->isDefault()) << c.name;
    EXPECT_EQ(QApplication::focusWidget(), goOn) << c.name;
    QTest::keyClick(QApplication::focusWidget(), c.key);
    EXPECT_FALSE(dialog.isVisible()) << c.name;
    EXPECT_EQ(dialog.result(), c.result) << c.name;
  }
}

TEST(WarningDialogKeyboard, TabWalksTheMessagesAndBothButtonsAndTheMessagesScroll) {
  WarningDialog dialog(ManyMessages(40));
  ASSERT_NO_FATAL_FAILURE(ShowActive(dialog));
  auto* text = dialog.findChild<QPlainTextEdit*>();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isReadOnly());
  const std::vector<QWidget*> expected = {Button(&dialog, QStringLiteral("Отменить")), text,
                                          Button(&dialog, QStringLiteral("Продолжить"))};
  std::vector<QWidget*> visited;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited, expected);

  // In the messages the keys page through them; the dialog stays open.
  text->setFocus();
  QScrollBar* bar = text->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "forty messages do not fit the box";
  QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(text->toPlainText().endsWith(QStringLiteral("Отсутствует реквизит номер 40\n")));

  // Read, the user goes on with Enter from the messages as well.
  QTest::keyClick(text, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
