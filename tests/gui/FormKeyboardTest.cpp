// The form in the window as a keyboard user meets it: the Tab chain, Ctrl+N, the numbering
// of new documents, the counterparty search and the access keys in either layout.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/FormIdentity.h"
#include "core/Settings.h"
#include "documents/DocumentService.h"
#include "forms/PaymentControls.h"
#include "gui/FormViewDocument.h"
#include "gui/MainWindow.h"
#include "gui/MainWindowCommands.h"
#include "gui/PaymentDocument.h"
#include "gui/counterparties/CounterpartyCompleter.h"
#include "gui/counterparties/CounterpartyPane.h"
#include "gui/form/FormView.h"
#include "qt/QtText.h"
#include "store/DocumentFile.h"
#include "tests/common/FixedClock.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/TestText.h"
#include "tests/common/WaitFor.h"
#include "tests/gui/AppTestFolders.h"

namespace {

using namespace payment_controls;

class FormKeyboardTest : public ::testing::Test {
 protected:
  const FixedClock clock_{2, 1, 2027};

  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartWindow()); }
  // A window of its own (the one before, if any, closed with its document thrown away).
  void StartWindow() {
    if (frame_) frame_->Document().SetModifiedFlag(false);
    frame_.reset();
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  }
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    frame_->Document().SetModifiedFlag(false);
  }

  FormView* Form() const { return frame_->GetActiveForm(); }
  QWidget* Control(int id) const { return Form()->Control(id); }
  static QWidget* Focused() { return QApplication::focusWidget(); }
  static int FocusedControl() {
    QWidget* focus = Focused();
    for (QWidget* w = focus; w; w = w->parentWidget())
      if (const int id = w->property("controlId").toInt(); id != 0) return id;
    return 0;
  }
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = Focused();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, key, modifiers);
  }
  // Ctrl+N; a changed document is thrown away.
  void NewDocument() {
    const bool asked = frame_->Document().IsModified();
    if (asked) OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); });
    Activate();
    QTest::keyClick(Focused() ? Focused() : Form(), Qt::Key_N, Qt::ControlModifier);
    if (asked) Activate();  // back from the question
  }
  void Activate() {
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  }
  int Counter(std::string_view formId) const { return folders_.profile.ReadInt(formId, "StartNo", 1); }

  AppTestFolders folders_;
  std::unique_ptr<MainWindow> frame_;
};

bool IsReadOnly(const QWidget* control) {
  if (const auto* line = qobject_cast<const QLineEdit*>(control)) return line->isReadOnly();
  if (const auto* multi = qobject_cast<const QPlainTextEdit*>(control)) return multi->isReadOnly();
  return false;
}

// --- Tab -------------------------------------------------------------------------------

TEST_F(FormKeyboardTest, TabGoesFromTheSumStraightToTheNextFieldToTypeOnBothForms) {
  struct Case {
    std::string_view form;
    int afterTheSum;  // the payee's bank name / the payer's INN
  };
  for (const Case& c : {Case{kPaymentOrderId, 1016}, Case{kPaymentRequestId, 1003}}) {
    ASSERT_TRUE(frame_->ActivateFormById(c.form));
    Control(1000)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor([this] { return Control(1000)->hasFocus(); })) << c.form;
    std::vector<int> visited;
    for (int press = 0; press < 60 && (visited.empty() || visited.back() != 1000); ++press) {
      ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
      visited.push_back(FocusedControl());
      EXPECT_FALSE(IsReadOnly(Control(visited.back()))) << c.form << ": Tab stopped at read-only " << visited.back();
    }
    ASSERT_EQ(visited.back(), 1000) << c.form << ": the chain comes round to the number";
    EXPECT_EQ(std::count(visited.begin(), visited.end(), kSumWords), 0) << c.form;
    const auto kopecks = std::find(visited.begin(), visited.end(), kSumKopecks);
    ASSERT_NE(kopecks, visited.end());
    ASSERT_NE(kopecks + 1, visited.end());
    EXPECT_EQ(*(kopecks + 1), c.afterTheSum) << c.form;
  }
}

// A new document is unchanged until the user changes it: Tab round the whole form, leaving
// the status and the tax period on the way (which write the controls again from the document),
// keeps it so; a digit typed or a month chosen changes it. The window starts with a new document
// on the form shown last, so the other form is met with controls that were never written.
TEST_F(FormKeyboardTest, ATabRoundThroughANewDocumentLeavesItUnchangedAndOneRealEditChangesIt) {
  struct Case {
    std::string_view form;
    bool startedOnTheOtherForm;  // else Ctrl+N on this form
    int edited;                  // a digit typed into it, or a month chosen («ф»: Февраля)
  };
  const Case cases[] = {
      {kPaymentOrderId, true, kSumRubles},
      {kPaymentOrderId, true, 1033},   // «Срок»: month
      {kPaymentOrderId, false, 1029},  // «Дата платежа»: month
      {kPaymentOrderId, false, 1040},  // «Дата налогового периода»: month
      {kPaymentOrderId, false, kSumRubles},
      {kPaymentRequestId, true, 1029},
      {kPaymentRequestId, false, kSumRubles},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.form) + (c.startedOnTheOtherForm ? ", the window started on the other form" : ", Ctrl+N");
    if (c.startedOnTheOtherForm) {
      ASSERT_NO_FATAL_FAILURE(StartWindow());
      ASSERT_TRUE(frame_->ActivateFormById(c.form == kPaymentOrderId ? kPaymentRequestId : kPaymentOrderId));
      frame_->StartWithNewDocument();
      ASSERT_TRUE(frame_->ActivateFormById(c.form));
      Control(1000)->setFocus(Qt::OtherFocusReason);
    } else {
      ASSERT_TRUE(frame_->ActivateFormById(c.form));
      NewDocument();
    }
    ASSERT_FALSE(frame_->Document().IsModified()) << what;
    QWidget* start = Focused();
    ASSERT_NE(start, nullptr) << what;
    std::vector<int> visited;
    int changedOnLeaving = 0;  // the control whose leaving changed the document
    for (int press = 0; press < 60 && (visited.empty() || Focused() != start); ++press) {
      const int left = FocusedControl();
      ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
      visited.push_back(FocusedControl());
      if (changedOnLeaving == 0 && frame_->Document().IsModified()) changedOnLeaving = left;
    }
    ASSERT_EQ(Focused(), start) << what << ": the Tab chain comes round";
    EXPECT_EQ(changedOnLeaving, 0) << what << ": leaving control " << changedOnLeaving << " changed the document";
    if (c.form == kPaymentOrderId) {
      EXPECT_NE(std::find(visited.begin(), visited.end(), kPayerStatus), visited.end()) << what;
      EXPECT_NE(std::find(visited.begin(), visited.end(), kTaxPeriod), visited.end()) << what;
    }
    EXPECT_FALSE(Form()->IsModified()) << what;
    EXPECT_FALSE(frame_->isWindowModified()) << what << ": the title has no mark of a change";

    Control(c.edited)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor([this, &c] { return FocusedControl() == c.edited; })) << what;
    if (c.edited == kSumRubles) {
      ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_5));
    } else {
      QTest::sendKeyEvent(QTest::Click, Focused(), static_cast<Qt::Key>(0x0424), QStringLiteral("ф"), Qt::NoModifier);
      ASSERT_EQ(qobject_cast<QComboBox*>(Control(c.edited))->currentText(), QStringLiteral("Февраля")) << what;
    }
    EXPECT_TRUE(frame_->Document().IsModified()) << what << ": an edit in " << c.edited;
    EXPECT_TRUE(frame_->isWindowModified()) << what << ": an edit in " << c.edited;
  }
}

// --- Ctrl+N ----------------------------------------------------------------------------

TEST_F(FormKeyboardTest, CtrlNPutsTheFocusOnTheFirstFieldToFill) {
  for (std::string_view form : {kPaymentOrderId, kPaymentRequestId}) {
    ASSERT_TRUE(frame_->ActivateFormById(form));
    Control(kPurpose)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor([this] { return Control(kPurpose)->hasFocus(); }));
    NewDocument();
    EXPECT_FALSE(Form()->ControlText(1000).empty()) << form << ": numbered";
    EXPECT_TRUE(WaitFor([this] { return Control(kSumRubles)->hasFocus(); }))
        << form << ": the number and the date are filled, the sum is next; the focus is on " << FocusedControl();
  }
  // Without automatic numbering the number is the first to type.
  folders_.profile.WriteInt(kPaymentRequestId, "SetNumAuto", 0);
  NewDocument();
  EXPECT_TRUE(WaitFor([this] { return Control(1000)->hasFocus(); })) << "the focus is on " << FocusedControl();
}

TEST_F(FormKeyboardTest, TabbingThroughAnEmptySumWritesNoWords) {
  for (std::string_view form : {kPaymentOrderId, kPaymentRequestId}) {
    ASSERT_TRUE(frame_->ActivateFormById(form));
    NewDocument();
    ASSERT_TRUE(WaitFor([this] { return Control(kSumRubles)->hasFocus(); }));
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
    EXPECT_EQ(Form()->ControlText(kSumWords), "") << form;
    EXPECT_EQ(Form()->ControlText(kSumKopecks), "") << form;
    // A sum typed and then wiped takes its words along.
    Control(kSumRubles)->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(Focused(), "15");
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
    ASSERT_NE(Form()->ControlText(kSumWords), "") << form;
    Form()->SetControlText(kSumRubles, "");
    Form()->SetControlText(kSumKopecks, "");
    Control(kSumKopecks)->setFocus(Qt::OtherFocusReason);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
    EXPECT_EQ(Form()->ControlText(kSumWords), "") << form;
  }
}

// --- numbering ---------------------------------------------------------------------------

// The counter moves on only when a new document is first saved, printed or exported: one
// thrown away leaves no gap, and keeping a document again takes nothing more.
TEST_F(FormKeyboardTest, ANewDocumentsNumberIsTakenOnlyWhenItIsFirstKept) {
  ASSERT_TRUE(frame_->ActivateFormById(kPaymentOrderId));
  folders_.profile.WriteInt(kPaymentOrderId, "StartNo", 7);
  NewDocument();
  EXPECT_EQ(Form()->ControlText(1000), "7");
  QTest::keyClicks(Control(kSumRubles), "100");
  ASSERT_TRUE(frame_->Document().IsModified());
  NewDocument();  // thrown away
  EXPECT_EQ(Form()->ControlText(1000), "7") << "new, discard, new: the same number";
  EXPECT_EQ(Counter(kPaymentOrderId), 7);

  const auto file = folders_.folder / "7.kyd";
  ASSERT_TRUE(frame_->Document().OnSaveDocument(file));
  EXPECT_EQ(Counter(kPaymentOrderId), 8) << "new, save: the counter moved on";
  ASSERT_TRUE(frame_->Document().OnSaveDocument(file));
  EXPECT_EQ(Counter(kPaymentOrderId), 8) << "a second save takes no second number";
  NewDocument();
  EXPECT_EQ(Form()->ControlText(1000), "8");

  // Printed (nothing reaches a printer here) or exported, a new document takes its number too.
  FormViewDocument document(*Form());
  ASSERT_TRUE(frame_->Documents().Print(document, {}, [] { return true; }));
  EXPECT_EQ(Counter(kPaymentOrderId), 9);
  NewDocument();
  ASSERT_EQ(Form()->ControlText(1000), "9");
  frame_->Documents().Exported(document, {});
  EXPECT_EQ(Counter(kPaymentOrderId), 10);
  // A print that failed keeps nothing.
  NewDocument();
  ASSERT_FALSE(frame_->Documents().Print(document, {}, [] { return false; }));
  EXPECT_EQ(Counter(kPaymentOrderId), 10);

  // A number typed over the given one, or a document opened from a file, leaves the counter.
  Form()->SetControlText(1000, "555");
  ASSERT_TRUE(frame_->Document().OnSaveDocument(folders_.folder / "555.kyd"));
  EXPECT_EQ(Counter(kPaymentOrderId), 10);
  ASSERT_TRUE(SaveDocumentFile(folders_.folder / "old.kyd", kPaymentOrderId, FieldMap{{"NDOC", "10"}}, nullptr));
  NewDocument();
  ASSERT_TRUE(frame_->Document().OnOpenDocument(folders_.folder / "old.kyd"));
  ASSERT_TRUE(frame_->Documents().Print(document, folders_.folder / "old.kyd", [] { return true; }));
  EXPECT_EQ(Counter(kPaymentOrderId), 10) << "an old document reprinted takes no number";
  EXPECT_EQ(Counter(kPaymentRequestId), 1) << "the request counts on its own";
}

// --- counterparties ------------------------------------------------------------------------

class CounterpartySearchTest : public FormKeyboardTest {
 protected:
  void SetUp() override {
    FormKeyboardTest::SetUp();
    ASSERT_TRUE(frame_->ActivateFormById(kPaymentOrderId));
    FieldMap fields = {{"PLAT_INN", "7707083893"},  {"PLAT_ACC", "40702810938000012345"},
                       {"PLAT_NAME", W("ООО «Своя фирма»")}, {"BPLT_BIC", "044525225"},
                       {"POLU_INN", "7728168971"},  {"POLU_ACC", "40702810400000054321"},
                       {"POLU_NAME", W("ООО \"Ромашка-Север\"")}, {"BPOL_BIC", "044525593"}};
    Form()->UpdateFields(true);
    Form()->SetFieldMap(fields);
    Form()->UpdateFields(false);
    ASSERT_TRUE(frame_->Document().OnSaveDocument(folders_.folder / "first.kyd"));
    ASSERT_NE(frame_->Counterparties(), nullptr);
  }
};

TEST_F(CounterpartySearchTest, TheCompleterFindsByEveryTypedWordAndOpensBelowTheField) {
  for (const char* typed : {"ООО Ром", "Ромашка-Север", "ООО \"Ром", "ром сев"}) {
    NewDocument();
    auto* name = qobject_cast<QPlainTextEdit*>(Control(1012));
    ASSERT_NE(name, nullptr);
    name->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitFor([name] { return name->hasFocus(); }));
    name->insertPlainText(QString::fromUtf8(typed));
    auto* completer = Form()->findChild<CounterpartyCompleter*>();
    ASSERT_NE(completer, nullptr);
    QAbstractItemView* popup = completer->Completer()->popup();
    ASSERT_TRUE(WaitFor([popup] { return popup->isVisible(); })) << typed;
    ASSERT_EQ(completer->Offered().size(), 1u) << typed;
    EXPECT_EQ(U(completer->Offered().front().name), "ООО \"Ромашка-Север\"") << typed;
    // Below the whole field (or, without room there, above it): never over the typing.
    const QRect field(name->mapToGlobal(QPoint(0, 0)), name->size());
    const QRect list = popup->geometry();
    EXPECT_TRUE(list.top() >= field.bottom() || list.bottom() <= field.top())
        << typed << ": the list " << list.y() << "+" << list.height() << ", the field " << field.y() << "+" << field.height();
    popup->hide();
  }
}

TEST_F(CounterpartySearchTest, ThePaneFindsByEveryTypedWordAndNeverListsTheOwnOrganisation) {
  CounterpartyPane* pane = frame_->Counterparties();
  pane->ShowAndSearch();
  const auto names = [pane] {
    QStringList shown;
    for (int i = 0; i < pane->List()->topLevelItemCount(); ++i) shown << pane->List()->topLevelItem(i)->text(0);
    return shown;
  };
  for (const char* typed : {"ООО Ром", "Ромашка-Север", "ООО \"Ром", "ром сев"}) {
    pane->SearchLine()->setText(QString::fromUtf8(typed));
    EXPECT_EQ(names(), QStringList{QStringLiteral("ООО \"Ромашка-Север\"")}) << typed;
  }
  pane->SearchLine()->setText(QString());
  EXPECT_EQ(names().size(), 2) << "the payer of the saved order and its recipient";

  // The own requisites name the payer's INN: it is no counterparty from now on.
  folders_.profile.WriteString(kPaymentOrderId, "PltInn", "7707083893");
  pane->SearchLine()->setText(QStringLiteral("ООО"));
  EXPECT_EQ(names(), QStringList{QStringLiteral("ООО \"Ромашка-Север\"")});
  pane->SearchLine()->setText(QStringLiteral("7707"));
  EXPECT_TRUE(names().isEmpty());
}

// --- access keys -------------------------------------------------------------------------

TEST_F(FormKeyboardTest, TheLatinLetterOnTheKeyOfAnAccessLetterOpensTheMenuAndChoosesInIt) {
  ASSERT_TRUE(frame_->ActivateFormById(kPaymentOrderId));
  Control(1000)->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(WaitFor([this] { return Control(1000)->hasFocus(); }));
  const QString before = qobject_cast<QLineEdit*>(Control(1000))->text();

  // Alt+G is the key of «П»: «&Правка» opens on its first command.
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_G, Qt::AltModifier));
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  EXPECT_EQ(menu->title(), QStringLiteral("&Правка"));
  ASSERT_NE(menu->activeAction(), nullptr);
  EXPECT_EQ(menu->activeAction()->text(), QStringLiteral("&Отмена"));
  // In the open menu R, the key of «К», chooses «&Копировать».
  QAction* copy = frame_->Commands().Action(57634);
  ASSERT_NE(copy, nullptr);
  QSignalSpy copied(copy, &QAction::triggered);
  QTest::keyClick(menu, Qt::Key_R);
  EXPECT_TRUE(WaitFor([&copied] { return copied.count() == 1; }));
  EXPECT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_EQ(qobject_cast<QLineEdit*>(Control(1000))->text(), before) << "nothing typed into the field";

  // The Cyrillic letter keeps working as it did.
  Control(1000)->setFocus(Qt::OtherFocusReason);
  QTest::sendKeyEvent(QTest::Click, Control(1000), static_cast<Qt::Key>(0x0421), QStringLiteral("с"), Qt::AltModifier);  // Alt+С: «&Сервис»
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  EXPECT_EQ(qobject_cast<QMenu*>(QApplication::activePopupWidget())->title(), QStringLiteral("&Сервис"));
}

TEST_F(FormKeyboardTest, ABoundAltLetterKeepsItsCommandAndAnAltLetterOfNoAccessKeyTypesNothing) {
  ASSERT_TRUE(frame_->ActivateFormById(kPaymentOrderId));
  auto* number = qobject_cast<QLineEdit*>(Control(1000));
  number->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(WaitFor([number] { return number->hasFocus(); }));
  number->setText(QStringLiteral("12"));
  // Alt+F is the key of «А», which no menu or button of the window has.
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_F, Qt::AltModifier));
  EXPECT_EQ(number->text(), QStringLiteral("12"));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // Shift with an access letter reaches nothing either, as in the Russian layout.
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_G, Qt::AltModifier | Qt::ShiftModifier));
  EXPECT_EQ(number->text(), QStringLiteral("12"));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // Alt+A, on the key of «Ф» of «&Файл», is the counterparty pane's.
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_A, Qt::AltModifier));
  ASSERT_NE(frame_->Counterparties(), nullptr);
  EXPECT_TRUE(WaitFor([this] { return frame_->Counterparties()->isVisible(); }));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "«Файл» did not take Alt+A";
}

TEST_F(FormKeyboardTest, AltNUnlocksTheOwnRequisitesOfTheForm) {
  struct Case {
    std::string_view form;
    int toggled;
  };
  for (const Case& c : {Case{kPaymentOrderId, kPayerToggled.front()}, Case{kPaymentRequestId, kRecipientToggled.front()}}) {
    ASSERT_TRUE(frame_->ActivateFormById(c.form));
    Control(kSumRubles)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor([this] { return Control(kSumRubles)->hasFocus(); }));
    ASSERT_TRUE(IsReadOnly(Control(c.toggled))) << c.form;
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N, Qt::AltModifier));  // the key of «Т» of «Пла&тельщик:», «Получа&тель:»
    EXPECT_TRUE(WaitFor([this, &c] { return !IsReadOnly(Control(c.toggled)); })) << c.form;
    EXPECT_TRUE(Control(kSumRubles)->hasFocus()) << c.form;
  }
}

TEST_F(FormKeyboardTest, DialogButtonsAndCaptionsAnswerToTheLatinLetterOfTheirKey) {
  QDialog dialog(frame_.get());
  auto* layout = new QVBoxLayout(&dialog);
  auto* caption = new QLabel(QStringLiteral("&Наименование"), &dialog);
  auto* name = new QLineEdit(&dialog);
  caption->setBuddy(name);
  auto* save = new QPushButton(QStringLiteral("&Сохранить"), &dialog);
  auto* yes = new QPushButton(QStringLiteral("&Да"), &dialog);
  auto* further = new QPushButton(QStringLiteral("&Дальше"), &dialog);
  for (QWidget* w : std::initializer_list<QWidget*>{caption, name, save, yes, further}) layout->addWidget(w);
  QSignalSpy saved(save, &QPushButton::clicked);
  QSignalSpy yesPressed(yes, &QPushButton::clicked);
  QSignalSpy furtherPressed(further, &QPushButton::clicked);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  save->setFocus();
  // The keys as the dialog's own widgets get them; the focus is the one within the dialog.
  const auto press = [&dialog](Qt::Key key) {
    QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key, Qt::AltModifier);
  };

  // Y is the key of «Н»: the caption's field takes the focus.
  press(Qt::Key_Y);
  EXPECT_TRUE(WaitFor([&dialog, name] { return dialog.focusWidget() == name; }));
  EXPECT_TRUE(name->text().isEmpty()) << "nothing typed";
  // C is the key of «С»: the button is pressed.
  press(Qt::Key_C);
  EXPECT_TRUE(WaitFor([&saved] { return saved.count() == 1; }));
  // L is the key of «Д», which two buttons have: each press moves on, none is pressed.
  press(Qt::Key_L);
  EXPECT_TRUE(WaitFor([&dialog, yes] { return dialog.focusWidget() == yes; }));
  press(Qt::Key_L);
  EXPECT_TRUE(WaitFor([&dialog, further] { return dialog.focusWidget() == further; }));
  QTest::qWait(150);
  EXPECT_EQ(yesPressed.count() + furtherPressed.count(), 0);
}

}  // namespace
