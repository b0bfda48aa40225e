#pragma once
// Widget tests of the forms: a fake host that records what the form asks of its window,
// a shown and active window for focus events, and typing helpers that work for
// Cyrillic too. The home directory and the profile are temporary folders (set in main).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "gui/form/FormView.h"
#include "gui/form/FormHost.h"
#include "qt/QtText.h"
#include "tests/common/TestText.h"
#include "tests/gui/form/WidgetTestBanks.h"
#include "forms/CheckSources.h"
#include "forms/DocumentPrinting.h"
#include "forms/SingleTaxPayment.h"
#include "core/Settings.h"

class FakeHost : public FormHost {
 public:
  void ShowVocabulary(std::string_view name) override { vocabularies.emplace_back(name); }
  void ShowStatusMessage(const QString& message) override { messages << message; }
  FormPrintingLibrary* PrintingLibrary() override { return library; }
  ApplicationProfile& Profile() override { return profile; }

  std::vector<std::string> vocabularies;  // 1251 names, in the order asked
  QStringList messages;
  FormPrintingLibrary* library = nullptr;
  // The profile of $XDG_CONFIG_HOME, which main points into its temporary folder.
  ApplicationProfile profile{ApplicationProfile::DefaultPath()};
};

// Waits up to two seconds for a condition, handling events meanwhile.
inline bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 200 && !condition(); ++i) QTest::qWait(10);
  return condition();
}

// Types each character as a key press carrying its text (Cyrillic included).
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types a character outside the basic plane (one key press, a surrogate pair of text).
inline void TypeCharacter(QWidget* widget, const QString& character) {
  QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, character, Qt::NoModifier);
}

inline QString Shown(QWidget* control) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) return multi->toPlainText();
  return {};
}

// A form shown in an active window, so that focus moves as a user sees it.
template <typename Form>
class ShownForm : public ::testing::Test {
 protected:
  void SetUp() override {
    if constexpr (std::is_constructible_v<Form, FormHost*, const CheckSources&, const std::filesystem::path&>)
      form_ = std::make_unique<Form>(&host_, sources_, PrintLayoutsFolder(places_));
    else
      form_ = std::make_unique<Form>(&host_);
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  void TearDown() override { form_.reset(); }

  QWidget* Control(int id) const {
    QWidget* control = form_->Control(id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  // Gives a control the focus as a click would, and waits for it.
  bool Focus(int id) {
    QWidget* control = Control(id);
    if (!control) return false;
    control->setFocus(Qt::MouseFocusReason);
    return WaitUntil([control] { return control->hasFocus(); });
  }
  // Focus into the control, then the Tab key out of it: the focus-out handlers run.
  bool Leave(int id) {
    if (!Focus(id)) return false;
    QWidget* control = Control(id);
    QTest::keyClick(control, Qt::Key_Tab);
    return WaitUntil([control] { return !control->hasFocus(); });
  }
  void SetText(int id, const char* utf8) { form_->SetControlText(id, W(utf8)); }
  std::string Text(int id) const { return U(form_->ControlText(id)); }
  std::string Stored(std::string_view code) const { return U(FieldValue(form_->Store(), code)); }
  std::string Read(std::string_view code) {
    form_->UpdateFields(true);
    return Stored(code);
  }
  void Load(const FieldMap& values) {
    form_->SetFieldMap(values);
    form_->UpdateFields(false);
  }

  FakeHost host_;
  // What a payment form is given: the test's directory, the rules and the print templates
  // of the test's program folder; they outlive the form.
  const DataPlaces places_ = WidgetTestPlaces();
  const BankDirectory directory_ = WidgetTestDirectory();
  const std::optional<SingleTaxPaymentRules> rules_ = ReadProgramSingleTaxPaymentRules(places_);
  const CheckSources sources_{directory_, rules_ ? &*rules_ : nullptr};
  std::unique_ptr<Form> form_;
};
