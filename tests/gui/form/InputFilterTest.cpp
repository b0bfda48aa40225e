#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <memory>

#include "gui/form/DialogBuilder.h"
#include "gui/form/DialogLayout.h"
#include "tests/gui/form/FormWidgetFixture.h"
#include "qt/QtText.h"

namespace {

constexpr int kDigits = 1;
constexpr int kPlain = 2;
constexpr int kMultiLine = 3;

class InputFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    const DialogLayoutResult parsed = ParseDialogLayout(QStringLiteral(
        "DIALOG 1 200 80\n"
        "EDIT 1 5 5 60 12 DIGITS\n"
        "EDIT 2 5 20 60 12\n"
        "EDIT 3 5 35 100 30 MULTILINE\n"));
    ASSERT_TRUE(parsed.dialog) << qPrintable(parsed.error);
    parent_ = std::make_unique<QWidget>();
    built_ = BuildDialog(*parsed.dialog, parent_.get(), [this](const QString& m) { messages_ << m; });
    parent_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent_.get()));
  }

  QLineEdit* Line(int id) { return qobject_cast<QLineEdit*>(built_.Control(id)); }
  QPlainTextEdit* Multi() { return qobject_cast<QPlainTextEdit*>(built_.Control(kMultiLine)); }
  void Paste(QWidget* control, const QString& text) {
    QApplication::clipboard()->setText(text);
    if (auto* line = qobject_cast<QLineEdit*>(control)) line->paste();
    if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) multi->paste();
  }

  std::unique_ptr<QWidget> parent_;
  BuiltDialog built_;
  QStringList messages_;
};

TEST_F(InputFilter, DigitsOnlyEditRefusesOtherCharactersAsTyped) {
  TypeText(Line(kDigits), QStringLiteral("12a3б4 5"));
  EXPECT_EQ(Line(kDigits)->text(), QStringLiteral("12345"));
  ASSERT_EQ(messages_.size(), 3);
  EXPECT_EQ(messages_[0], QStringLiteral("В этом поле допускаются только цифры"));
}

TEST_F(InputFilter, DigitsOnlyEditRefusesAPasteWithAnythingButDigits) {
  TypeText(Line(kDigits), QStringLiteral("12"));
  Paste(Line(kDigits), QStringLiteral("34x"));
  EXPECT_EQ(Line(kDigits)->text(), QStringLiteral("12"));
  EXPECT_EQ(messages_.size(), 1);
  Paste(Line(kDigits), QStringLiteral("34"));
  EXPECT_EQ(Line(kDigits)->text(), QStringLiteral("1234"));
  // Arabic-Indic digits are digits to Unicode, not to a bank.
  Paste(Line(kDigits), QStringLiteral("\u0661"));
  EXPECT_EQ(Line(kDigits)->text(), QStringLiteral("1234"));
}

TEST_F(InputFilter, CharactersTheCodePageLacksAreRefusedWhereverTyped) {
  struct Case {
    const char* character;
    bool kept;
  };
  const Case cases[] = {
      {"Ω", false}, {"ä", false}, {"😀", false}, {"\xEF\xBF\xBD", false},  // U+FFFD
      {"№", true},  {"€", true},  {"Ё", true},   {"«", true},
  };
  for (const Case& c : cases) {
    const QString character = QString::fromUtf8(c.character);
    for (QWidget* control : {static_cast<QWidget*>(Line(kPlain)), static_cast<QWidget*>(Multi())}) {
      messages_.clear();
      if (auto* line = qobject_cast<QLineEdit*>(control)) line->setText(QStringLiteral("а"));
      if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) {
        multi->setPlainText(QStringLiteral("а"));
        multi->moveCursor(QTextCursor::End);
      }
      control->setFocus();
      TypeCharacter(control, character);
      const QString expected = c.kept ? QStringLiteral("а") + character : QStringLiteral("а");
      EXPECT_EQ(Shown(control), expected) << c.character;
      if (c.kept) {
        EXPECT_TRUE(messages_.isEmpty()) << c.character;
      } else {
        ASSERT_EQ(messages_.size(), 1) << c.character;
        EXPECT_EQ(messages_[0], QStringLiteral("Символ «%1» нельзя сохранить в документе").arg(character));
      }
    }
  }
}

TEST_F(InputFilter, APasteWithOneUnholdableCharacterIsRefusedWhole) {
  for (QWidget* control : {static_cast<QWidget*>(Line(kPlain)), static_cast<QWidget*>(Multi())}) {
    messages_.clear();
    Paste(control, QStringLiteral("ООО «Ромашка»"));
    Paste(control, QStringLiteral(" и Σ-групп"));
    EXPECT_EQ(Shown(control), QStringLiteral("ООО «Ромашка»"));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("«Σ»")));
  }
}

TEST_F(InputFilter, InputMethodTextFollowsTheSameRule) {
  for (QWidget* control : {static_cast<QWidget*>(Line(kPlain)), static_cast<QWidget*>(Multi())}) {
    control->setFocus();
    QInputMethodEvent refused;
    refused.setCommitString(QStringLiteral("λ"));
    QApplication::sendEvent(control, &refused);
    QInputMethodEvent accepted;
    accepted.setCommitString(QStringLiteral("ж"));
    QApplication::sendEvent(control, &accepted);
    EXPECT_EQ(Shown(control), QStringLiteral("ж"));
  }
}

TEST_F(InputFilter, MultiLineEditTakesLineBreaksFromTheEnterKey) {
  Multi()->setFocus();
  TypeText(Multi(), QStringLiteral("один"));
  QTest::keyClick(Multi(), Qt::Key_Return);
  TypeText(Multi(), QStringLiteral("два"));
  EXPECT_EQ(Multi()->toPlainText(), QStringLiteral("один\nдва"));
  EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(InputFilter, TextsTheProgramPutsInAreNotJudgedAndCanBeCorrected) {
  Line(kDigits)->setText(QStringLiteral("15а"));
  EXPECT_EQ(Line(kDigits)->text(), QStringLiteral("15а"));
  EXPECT_TRUE(messages_.isEmpty());
  // Deleting a character of a loaded text inserts nothing, so it is never refused.
  Line(kDigits)->setCursorPosition(1);
  QTest::keyClick(Line(kDigits), Qt::Key_Backspace);
  EXPECT_EQ(Line(kDigits)->text(), QStringLiteral("5а"));
  TypeText(Line(kDigits), QStringLiteral("x"));
  EXPECT_EQ(Line(kDigits)->text(), QStringLiteral("5а"));
  EXPECT_EQ(messages_.size(), 1);
}

TEST_F(InputFilter, ALengthLimitRefusesWhatWouldNotFit) {
  SetInputLimit(Line(kPlain), 5);
  SetInputLimit(Multi(), 5);
  TypeText(Line(kPlain), QStringLiteral("абвгде"));
  EXPECT_EQ(Line(kPlain)->text(), QStringLiteral("абвгд"));
  EXPECT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("5")));
  // A line break is kept as CR LF: two of the five characters.
  Multi()->setFocus();
  TypeText(Multi(), QStringLiteral("аб"));
  QTest::keyClick(Multi(), Qt::Key_Return);
  TypeText(Multi(), QStringLiteral("вг"));
  EXPECT_EQ(Multi()->toPlainText(), QStringLiteral("аб\nв"));
  Paste(Multi(), QStringLiteral("x"));
  EXPECT_EQ(Multi()->toPlainText(), QStringLiteral("аб\nв"));
}

TEST(QtText, EveryWindows1251ByteComesBackFromTheWidgetUnchanged) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  const QString shown = ToQString(all);
  EXPECT_EQ(shown.size(), 255);
  EXPECT_EQ(shown[0x98 - 1], QChar(0xFFFD));  // the one undefined byte
  EXPECT_EQ(ToCp1251(shown), all);
}

TEST(QtText, NamesTheFirstCharacterTheCodePageLacks) {
  EXPECT_FALSE(FirstUnholdableCharacter(QStringLiteral("Платеж № 5 «€»")).has_value());
  EXPECT_EQ(FirstUnholdableCharacter(QStringLiteral("a😀Ω")), QStringLiteral("😀"));
  EXPECT_EQ(ToCp1251(QStringLiteral("a😀")), std::nullopt);
}

TEST(QtText, LineBreaksAreCrLfInTheStoreAndSingleInWidgets) {
  EXPECT_EQ(LineBreaksForWidget(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a\nb\nc\nd"));
  EXPECT_EQ(LineBreaksForStore(QStringLiteral("a\nb")), QStringLiteral("a\r\nb"));
  EXPECT_EQ(LineBreaksForStore(QStringLiteral("a\r\nb")), QStringLiteral("a\r\nb"));
}

}  // namespace
