// The window as a screen reader sees it, through Qt's accessibility interfaces: every
// control that takes the keyboard focus has a name, the form fields are named by their
// captions and field numbers with the captions as their buddies, menu items carry no key in
// their names, the panes, the toolbar and the status bar's indicators are named, and Tab
// reaches every field a user types into.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <set>

#include "core/FormIdentity.h"
#include "forms/PaymentFieldTables.h"
#include "gui/MainWindow.h"
#include "gui/form/DialogBuilder.h"
#include "gui/form/DialogLayout.h"
#include "gui/form/FormView.h"
#include "qt/QtText.h"
#include "tests/common/FixedClock.h"
#include "tests/gui/AppTestFolders.h"

namespace {

QString AccessibleText(QObject* object, QAccessible::Text text) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  return face ? face->text(text) : QString();
}

QString Described(const QWidget* widget) {
  return QStringLiteral("%1 \"%2\" (control %3)")
      .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
      .arg(widget->property("controlId").toInt());
}

class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  }
  // Every visible control of the window that the keyboard focus can reach without a name
  // for assistive technology.
  QStringList Unnamed() const {
    QStringList unnamed;
    for (QWidget* widget : frame_->findChildren<QWidget*>()) {
      if (!widget->isVisibleTo(frame_.get()) || !(widget->focusPolicy() & Qt::TabFocus)) continue;
      if (AccessibleText(widget, QAccessible::Name).trimmed().isEmpty()) unnamed << Described(widget);
    }
    return unnamed;
  }

  const FixedClock clock_{2, 1, 2027};
  AppTestFolders folders_;
  std::unique_ptr<MainWindow> frame_;
};

TEST_F(AccessibilityTest, EveryFocusableControlOfTheWindowAndBothFormsHasAName) {
  // Every pane shown, so that what they hold is walked too.
  for (QDockWidget* pane : frame_->findChildren<QDockWidget*>()) pane->show();
  for (std::string_view formId : {kPaymentOrderId, kPaymentRequestId}) {
    SCOPED_TRACE(std::string(formId));
    ASSERT_TRUE(frame_->ActivateFormById(formId));
    QApplication::processEvents();
    const QStringList unnamed = Unnamed();
    EXPECT_TRUE(unnamed.isEmpty()) << qPrintable(unnamed.join(QLatin1Char('\n')));
  }
  // The panes, the toolbar and the status bar's lock-key indicators are named too.
  for (QDockWidget* pane : frame_->findChildren<QDockWidget*>())
    EXPECT_FALSE(AccessibleText(pane, QAccessible::Name).isEmpty()) << qPrintable(pane->objectName());
  for (QToolBar* bar : frame_->findChildren<QToolBar*>())
    EXPECT_FALSE(AccessibleText(bar, QAccessible::Name).isEmpty()) << qPrintable(bar->objectName());
  for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
    auto* label = frame_->statusBar()->findChild<QLabel*>(QString::fromLatin1(indicator));
    ASSERT_NE(label, nullptr) << indicator;
    EXPECT_FALSE(AccessibleText(label, QAccessible::Name).isEmpty()) << indicator << " blank or lit";
  }
}

TEST_F(AccessibilityTest, FormFieldsAreNamedByCaptionAndNumberWithTheirCaptionsAsBuddies) {
  for (std::string_view formId : {kPaymentOrderId, kPaymentRequestId}) {
    SCOPED_TRACE(std::string(formId));
    FormView* form = frame_->FormById(formId);
    ASSERT_NE(form, nullptr);
    int fields = 0;
    for (const FieldDescriptor& field : FieldsOfForm(formId)) {
      QWidget* control = form->Control(field.control);
      if (!control) continue;
      ++fields;
      const QString name = AccessibleText(control, QAccessible::Name);
      EXPECT_FALSE(name.isEmpty()) << field.code;
      EXPECT_TRUE(name.startsWith(ToQString(field.caption))) << field.code << ": " << qPrintable(name);
      if (const int number = OfficialFieldNumber(field.code); number > 0)
        EXPECT_TRUE(name.contains(QStringLiteral("поле %1").arg(number))) << field.code << ": " << qPrintable(name);
      if (field.kind == FieldKind::Date) {
        EXPECT_TRUE(name.endsWith(QStringLiteral("день"))) << qPrintable(name);
        EXPECT_TRUE(AccessibleText(form->Control(field.thirdControl), QAccessible::Name).endsWith(QStringLiteral("год")));
      }
      if (!field.vocabulary.empty())
        EXPECT_TRUE(AccessibleText(control, QAccessible::Description).contains(ToQString(field.vocabulary)))
            << field.code;
    }
    EXPECT_GE(fields, 25);
    // Captions beside their fields are their buddies, and a screen reader hears the field
    // labelled by them.
    int buddies = 0;
    for (QLabel* caption : form->findChildren<QLabel*>()) {
      if (!caption->buddy()) continue;
      ++buddies;
      QAccessibleInterface* field = QAccessible::queryAccessibleInterface(caption->buddy());
      ASSERT_NE(field, nullptr);
      bool labelled = false;
      for (const auto& [other, relation] : field->relations(QAccessible::Label))
        labelled = labelled || other->object() == caption;
      EXPECT_TRUE(labelled) << qPrintable(caption->text());
    }
    EXPECT_GE(buddies, 15) << "captions tied to their fields";
  }
  // "Статус:" stands left of the status field of the payment order.
  FormView* order = frame_->FormById(kPaymentOrderId);
  QWidget* status = order->Control(1025);
  bool statusCaptioned = false;
  for (QLabel* caption : order->findChildren<QLabel*>())
    statusCaptioned = statusCaptioned || (caption->buddy() == status && caption->text().startsWith(QStringLiteral("Статус")));
  EXPECT_TRUE(statusCaptioned);
}

// Every dialog of the program but the two forms (whose fields are named from the field
// table): each control that Tab reaches has a name for assistive technology.
TEST_F(AccessibilityTest, EveryControlOfTheProgramsDialogsReachedByTabHasAName) {
  for (const int id : {100, 133, 135, 140, 141, 142, 143, 145, 146, 150}) {
    SCOPED_TRACE(id);
    const DialogLayoutResult loaded = LoadDialogLayout(id);
    ASSERT_TRUE(loaded.dialog.has_value()) << qPrintable(loaded.error);
    QWidget parent;
    const BuiltDialog built = BuildDialog(*loaded.dialog, &parent, {});
    // The row editor's captions are the vocabulary's column names, put in by its dialog;
    // filled here as it does.
    for (QLabel* caption : parent.findChildren<QLabel*>())
      if (caption->buddy() && caption->text().isEmpty()) caption->setText(QStringLiteral("Столбец"));
    for (QWidget* control : built.tabOrder)
      EXPECT_FALSE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty())
          << "control " << control->property("controlId").toInt() << " "
          << control->metaObject()->className();
  }
}

TEST_F(AccessibilityTest, MenuItemsAreNamedWithoutTheirKeys) {
  int items = 0;
  for (QMenu* menu : frame_->menuBar()->findChildren<QMenu*>()) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(face, nullptr);
    for (int i = 0; i < face->childCount(); ++i) {
      QAccessibleInterface* item = face->child(i);
      if (!item || item->role() == QAccessible::Separator) continue;
      ++items;
      const QString name = item->text(QAccessible::Name);
      EXPECT_FALSE(name.isEmpty());
      EXPECT_FALSE(name.contains(QLatin1Char('\t'))) << qPrintable(name);
      EXPECT_FALSE(name.contains(QStringLiteral("Ctrl+"))) << qPrintable(name);
    }
  }
  EXPECT_GE(items, 30);
  // The key is still told, as the item's shortcut.
  QAction* create = nullptr;
  for (QAction* action : frame_->findChildren<QAction*>())
    if (action->objectName() == QStringLiteral("57600")) create = action;
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
}

TEST_F(AccessibilityTest, TabReachesEveryFieldAUserTypesInto) {
  for (std::string_view formId : {kPaymentOrderId, kPaymentRequestId}) {
    SCOPED_TRACE(std::string(formId));
    ASSERT_TRUE(frame_->ActivateFormById(formId));
    FormView* form = frame_->FormById(formId);
    // The fields a user types into: the editable edits and lists of the form.
    std::set<QWidget*> typed;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
      if (widget->property("controlId").toInt() <= 0 || !widget->isVisibleTo(form) || !widget->isEnabled()) continue;
      auto* line = qobject_cast<QLineEdit*>(widget);
      auto* multi = qobject_cast<QPlainTextEdit*>(widget);
      auto* box = qobject_cast<QComboBox*>(widget);
      if ((line && !line->isReadOnly()) || (multi && !multi->isReadOnly()) || box) typed.insert(widget);
    }
    ASSERT_GE(typed.size(), 20u);
    QWidget* first = form->Control(1000);
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([first] { return first->hasFocus(); }));
    std::set<QWidget*> reached;
    for (int press = 0; press < 200 && reached.size() < typed.size(); ++press) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr);
      // A list's own edit stands for the list.
      if (auto* box = qobject_cast<QComboBox*>(focused->parentWidget())) focused = box;
      if (typed.count(focused)) reached.insert(focused);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QStringList missed;
    for (QWidget* widget : typed)
      if (!reached.count(widget)) missed << Described(widget);
    EXPECT_TRUE(missed.isEmpty()) << qPrintable(missed.join(QLatin1Char('\n')));
  }
}

}  // namespace
