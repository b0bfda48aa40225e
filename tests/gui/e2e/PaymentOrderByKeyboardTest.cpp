// The program started on a fresh profile and driven only by key presses and mouse
// clicks on a real X display: a payment order typed, checked, saved, read back after a
// new start and printed into a PDF file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/MainWindow.h"
#include "gui/Application.h"
#include "gui/PaymentDocument.h"
#include "gui/widgets/WarningDialog.h"
#include "gui/form/FormView.h"
#include "core/Clock.h"
#include "tests/common/FixedClock.h"
#include "store/HistoryStore.h"
#include "tests/gui/e2e/ModalWatch.h"
#include "qt/QtText.h"
#include "core/SupportLibrary.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"
#include "tests/gui/XDisplayTestMain.h"

namespace {

// Control ids of template 139 (the payment order).
enum : int {
  kNumber = 1000,
  kDay = 1001,
  kMonth = 1029,
  kYear = 1002,
  kSumWords = 1009,
  kRubles = 1008,
  kKopecks = 1028,
  kPayerInn = 1003,
  kPayerKpp = 1021,
  kPayerAccount = 1005,
  kPayerName = 1004,
  kPayerBankName = 1010,
  kPayerBik = 1007,
  kPayerBankAccount = 1011,
  kRecipientBankName = 1016,
  kRecipientBik = 1015,
  kRecipientBankAccount = 1017,
  kRecipientInn = 1006,
  kRecipientKpp = 1024,
  kRecipientAccount = 1013,
  kRecipientName = 1012,
  kQueue = 1019,
  kVatRate = 1023,
  kVatButton = 1048,
  kPurpose = 1014,
};

// What the user types, field by field in the form's tab order (UTF-8). The BIKs are
// banks of resources/banks/banks.tsv.
struct TypedField {
  int control;
  const char* text;
};
constexpr TypedField kPayerAndRecipient[] = {
    {kPayerInn, "7707083893"},
    {kPayerKpp, "773601001"},
    {kPayerAccount, "40702810938000012345"},
    {kPayerName, "ООО «Ромашка»"},
    {kPayerBik, "044525225"},
    {kRecipientBik, "044525593"},
    {kRecipientInn, "7728168971"},
    {kRecipientKpp, "770801001"},
    {kRecipientAccount, "40702810400000054321"},
    {kRecipientName, "АО «Лютик» Москва"},
    {kQueue, "5"},
    {kPurpose, "Оплата по счету № 15 от 01.12.2026"},
};

// What the program puts in by itself (UTF-8).
constexpr TypedField kFilledByTheProgram[] = {
    {kSumWords, "Одна тысяча пятьсот рублей 50 копеек"},
    // Leaving a BIK: the bank's name (name, place type, place) and correspondent account.
    {kPayerBankName, "ПАО СБЕРБАНК Г. МОСКВА"},
    {kPayerBankAccount, "30101810400000000225"},
    {kRecipientBankName, "АО \"АЛЬФА-БАНК\" Г. МОСКВА"},
    {kRecipientBankAccount, "30101810200000000593"},
    // 1500.50 with 22 % in it: 22 * 1500.50 / 122 = 270.58.
    {kPurpose, "Оплата по счету № 15 от 01.12.2026\r\nВ т.ч. НДС 22% - 270 рублей 58 копеек."},
    {kVatRate, "22"},
};

constexpr const char* kDocumentNumber = "317";

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QString Describe(const QWidget* widget) {
  if (widget == nullptr) return QStringLiteral("nothing");
  const QVariant id = widget->property("controlId");
  return QStringLiteral("%1 %2 «%3»")
      .arg(QLatin1String(widget->metaObject()->className()), id.isValid() ? id.toString() : widget->objectName(),
           widget->window()->windowTitle());
}

std::string OutputOf(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return {};
  return process.readAllStandardOutput().toStdString();
}

class PaymentOrderByKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program folder: a copy of the build's shipped data (vocabularies, bank directory,
    // print templates), without the executable and without what a run of the build writes
    // there (settings, history, journal, imported directories, counterparties), so that an
    // earlier `make run` changes nothing here. It is also the home directory, as on a real
    // start without VYR_HOME.
    const std::filesystem::path built(VYR_PROGRAM_DIR);
    std::filesystem::create_directories(program_);
    static const std::set<std::filesystem::path> kWrittenByRuns = {"vyr", "vyr_l.ini", "hist", "journal",
                                                                   "banks", "groups"};
    for (const auto& entry : std::filesystem::directory_iterator(built)) {
      if (kWrittenByRuns.count(entry.path().filename()) != 0) continue;
      std::filesystem::copy(entry.path(), program_ / entry.path().filename(),
                            std::filesystem::copy_options::recursive);
    }
    App().UseDataPlaces(DataPlaces(program_));
  }

  void TearDown() override {
    if (frame_ && frame_->isVisible()) frame_->close();
    App().ExitInstance();
  }

  static Application& App() { return *Application::Instance(); }

  // The program's start, as `vyr` or `vyr FILE.kyd` makes it.
  void Start(const QStringList& documents = {}) {
    ASSERT_TRUE(App().InitInstance(documents));
    frame_ = App().MainFrame();
    ASSERT_NE(frame_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    ASSERT_TRUE(ModalWatch::Activate(frame_)) << "the main window never became active";
  }

  FormView& Form() { return *frame_->GetActiveForm(); }
  QWidget* Control(int id) { return Form().Control(id); }
  std::string Text(int id) { return U(Form().ControlText(id)); }

  // --- The keyboard, as a person uses it: keys go where the focus is. ---

  static QWidget* Focused() { return QApplication::focusWidget(); }

  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = Focused();
    ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
    QTest::keyClick(target, key, modifiers);
  }

  // Each character as a key press carrying its text, as a keyboard layout sends it.
  static void Type(const QString& text) {
    for (const QChar c : text) {
      QWidget* target = Focused();
      ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
      if (c.unicode() < 0x80)
        QTest::keyClick(target, c.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  // Tab until the focus is on `target`.
  static void TabTo(QWidget* target) {
    ASSERT_NE(target, nullptr);
    for (int presses = 0; presses < 80 && Focused() != target; ++presses) ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
    ASSERT_EQ(Focused(), target) << "Tab never reached " << Describe(target).toStdString() << "; the focus is on "
                                 << Describe(Focused()).toStdString();
  }

  void TabToControl(int id) { ASSERT_NO_FATAL_FAILURE(TabTo(Control(id))); }

  // Tab to the field, type, and see the text arrive.
  void Fill(int id, const char* utf8) {
    ASSERT_NO_FATAL_FAILURE(TabToControl(id));
    ASSERT_NO_FATAL_FAILURE(Type(Q(utf8)));
    ASSERT_EQ(Text(id), utf8) << "typed into control " << id;
  }

  // A key that opens a modal dialog, with the reaction armed before it.
  template <typename T>
  void PressForDialog(Qt::Key key, Qt::KeyboardModifiers modifiers, std::function<void(T*)> act) {
    QWidget* focused = Focused();
    modals_.Expect<T>(std::move(act));
    ASSERT_NO_FATAL_FAILURE(Press(key, modifiers));
    const bool handled = modals_.WaitHandled();
    const QString problems = modals_.TakeProblems();
    ASSERT_TRUE(handled && problems.isEmpty()) << problems.toStdString();
    ASSERT_TRUE(ModalWatch::Activate(frame_)) << "the main window is not active again after the dialog";
    EXPECT_EQ(Focused(), focused) << "after the dialog the focus is on " << Describe(Focused()).toStdString()
                                  << ", not back on " << Describe(focused).toStdString();
  }

  // Inside a dialog: keys go to its focused widget, which must be the dialog's.
  static void TypeInto(QWidget* dialog, QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr) << "no file name edit in " << Describe(dialog).toStdString();
    ASSERT_NO_FATAL_FAILURE(TabTo(edit));
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_A, Qt::ControlModifier));
    ASSERT_NO_FATAL_FAILURE(Type(text));
    ASSERT_EQ(edit->text(), text);
  }

  void ExpectNoUnexpectedDialogs() {
    const QString problems = modals_.TakeProblems();
    EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
  }

  TemporaryFolder folder_;
  const std::filesystem::path program_ = folder_ / "program";
  ScopedEnvironment home_{"VYR_HOME", program_.string()};
  MainWindow* frame_ = nullptr;
  ModalWatch modals_;
};

TEST_F(PaymentOrderByKeyboard, TypedSavedReopenedAndPrinted) {
  const FixedClock clock(2, 1, 2027);  // a one-digit day, in the New Year holidays
  ASSERT_NO_FATAL_FAILURE(Start());

  // A fresh profile starts on the payment order, ready as after Ctrl+N: numbered 1 and dated
  // today, the VAT rate 22 %. Ctrl+Tab goes to the payment request and back.
  ASSERT_EQ(frame_->GetActiveForm()->GetFormId(), "0401060");
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab, Qt::ControlModifier));
  ASSERT_EQ(frame_->GetActiveForm()->GetFormId(), "0401061");
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab, Qt::ControlModifier));
  ASSERT_EQ(frame_->GetActiveForm()->GetFormId(), "0401060");
  ASSERT_EQ(frame_->GetFocusedPane(), PaneKind::FormPane)
      << "after the tab switch the focus is on " << Describe(Focused()).toStdString();
  EXPECT_EQ(Text(kNumber), "1");
  EXPECT_EQ(Text(kDay), "02");
  EXPECT_EQ(Text(kMonth), "Января");
  EXPECT_EQ(Text(kYear), "2027");
  EXPECT_EQ(Text(kVatRate), "22");

  // Ctrl+L on the empty document: the warning dialog lists what is missing; Escape.
  ASSERT_NO_FATAL_FAILURE(PressForDialog<WarningDialog>(Qt::Key_L, Qt::ControlModifier, [](WarningDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Предупреждение"));
    auto* messages = dialog->findChild<QPlainTextEdit*>();
    EXPECT_NE(messages, nullptr);
    if (messages) {
      EXPECT_TRUE(messages->toPlainText().contains(QStringLiteral("Отсутствует ИНН плательщика")));
    }
    Press(Qt::Key_Escape);
  }));

  // The user's own number over the automatic one.
  ASSERT_NO_FATAL_FAILURE(TabToControl(kNumber));
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_A, Qt::ControlModifier));
  ASSERT_NO_FATAL_FAILURE(Type(Q(kDocumentNumber)));
  ASSERT_EQ(Text(kNumber), kDocumentNumber);

  // The sum: leaving the rubles writes the words and puts 00 into the kopecks, which
  // the next keys replace; leaving the kopecks writes the words again.
  ASSERT_NO_FATAL_FAILURE(Fill(kRubles, "1500"));
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
  ASSERT_EQ(Focused(), Control(kKopecks));
  EXPECT_EQ(Text(kSumWords), "Одна тысяча пятьсот рублей 00 копеек");
  EXPECT_EQ(Text(kKopecks), "00");
  ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("50")));
  ASSERT_EQ(Text(kKopecks), "50");
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
  EXPECT_EQ(Text(kSumWords), "Одна тысяча пятьсот рублей 50 копеек");

  // The payer's requisites are protected: Tab goes from the sum straight on to the payee's
  // bank. The button «Плательщик:» unlocks them by its access key, here in the Latin layout
  // (Alt+N on the key of «Т»); they are in the Tab chain then.
  ASSERT_EQ(Focused(), Control(kRecipientBankName));
  auto* payerInn = qobject_cast<QLineEdit*>(Control(kPayerInn));
  ASSERT_NE(payerInn, nullptr);
  ASSERT_TRUE(payerInn->isReadOnly());
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N, Qt::AltModifier));
  ASSERT_TRUE(QTest::qWaitFor([payerInn] { return !payerInn->isReadOnly(); }, 2000)) << "Alt+N did not unlock the payer";
  EXPECT_EQ(Focused(), Control(kRecipientBankName)) << "the toggle leaves the focus where it was";
  for (const TypedField& field : kPayerAndRecipient) ASSERT_NO_FATAL_FAILURE(Fill(field.control, field.text));

  // «В том числе НДС», clicked with the mouse, appends the VAT phrase to the purpose.
  auto* vatButton = qobject_cast<QPushButton*>(Control(kVatButton));
  ASSERT_NE(vatButton, nullptr);
  QTest::mouseClick(vatButton, Qt::LeftButton);
  for (const TypedField& field : kFilledByTheProgram) EXPECT_EQ(Text(field.control), field.text) << field.control;

  // Ctrl+L on the complete document: it is correct; Enter closes the box.
  ASSERT_NO_FATAL_FAILURE(PressForDialog<QMessageBox>(Qt::Key_L, Qt::ControlModifier, [](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Корректность заполнения"));
    EXPECT_EQ(box->text(), QStringLiteral("Документ заполнен правильно"));
    Press(Qt::Key_Return);
  }));

  // Ctrl+S: the file dialog; the name typed, Enter.
  const std::filesystem::path document = folder_ / "Поручение 317.kyd";
  ASSERT_NO_FATAL_FAILURE(PressForDialog<QFileDialog>(Qt::Key_S, Qt::ControlModifier, [&](QFileDialog* dialog) {
    TypeInto(dialog, dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), FromFilePath(document));
    Press(Qt::Key_Return);
  }));
  ASSERT_TRUE(std::filesystem::exists(document));
  EXPECT_TRUE(frame_->windowTitle().startsWith(QStringLiteral("Поручение 317.kyd"))) << frame_->windowTitle().toStdString();
  const auto historyCopy = [this] {
    return program_ / "hist" / HistoryDayName(CurrentTime()) / "Платежное поручение 317.kyd";
  };
  EXPECT_TRUE(std::filesystem::exists(historyCopy())) << "the save leaves a copy in the history";

  // Ctrl+E: the window closes without a question, the document being saved.
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_E, Qt::ControlModifier));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !frame_->isVisible(); }, 5000)) << "the window did not close";
  ExpectNoUnexpectedDialogs();
  std::filesystem::remove(historyCopy());

  // A new start with the file: every value is back in its control.
  ASSERT_NO_FATAL_FAILURE(Start({FromFilePath(document)}));
  ASSERT_EQ(frame_->GetActiveForm()->GetFormId(), "0401060");
  EXPECT_EQ(Text(kNumber), kDocumentNumber);
  EXPECT_EQ(Text(kDay), "02");
  EXPECT_EQ(Text(kMonth), "Января");
  EXPECT_EQ(Text(kYear), "2027");
  EXPECT_EQ(Text(kRubles), "1500");
  EXPECT_EQ(Text(kKopecks), "50");
  for (const TypedField& field : kPayerAndRecipient) {
    if (field.control != kPurpose) {
      EXPECT_EQ(Text(field.control), field.text) << field.control;
    }
  }
  for (const TypedField& field : kFilledByTheProgram) {
    if (field.control != kPurpose) {
      EXPECT_EQ(Text(field.control), field.text) << field.control;
    }
  }
  // A document file keeps each value on one line: the line break before the VAT phrase
  // comes back as a space.
  EXPECT_EQ(Text(kPurpose), "Оплата по счету № 15 от 01.12.2026 В т.ч. НДС 22% - 270 рублей 58 копеек.");

  // Ctrl+P: the check passes, the printer dialog comes the first time; the PDF printer
  // chosen at the end of its list, the file name typed, Enter.
  const std::filesystem::path pdf = folder_ / "Поручение 317.pdf";
  ASSERT_NO_FATAL_FAILURE(PressForDialog<QPrintDialog>(Qt::Key_P, Qt::ControlModifier, [&](QPrintDialog* dialog) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr) << "no printer list in the print dialog";
    ASSERT_NO_FATAL_FAILURE(TabTo(printers));
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_End));
    ASSERT_TRUE(printers->currentText().contains(QStringLiteral("PDF"))) << printers->currentText().toStdString();
    TypeInto(dialog, dialog->findChild<QLineEdit*>(QStringLiteral("filename")), FromFilePath(pdf));
    Press(Qt::Key_Return);
  }));
  ASSERT_TRUE(std::filesystem::exists(pdf));

  // One page per copy (4 on a fresh profile), with the number and the payer's name.
  const QString pdfName = FromFilePath(pdf);
  const std::string info = OutputOf(QStringLiteral("pdfinfo"), {pdfName});
  ASSERT_FALSE(info.empty()) << "pdfinfo (poppler-utils) failed on the printed file";
  EXPECT_NE(info.find("\nPages:           4\n"), std::string::npos) << info;
  const std::string text = OutputOf(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfName, QStringLiteral("-")});
  const QString printed = QString::fromUtf8(text);
  const QRegularExpression title(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №\\s+%1\\b").arg(Q(kDocumentNumber)));
  EXPECT_EQ(printed.count(title), 4) << text;
  EXPECT_EQ(printed.count(Q("ООО «Ромашка»")), 4) << text;
  EXPECT_TRUE(std::filesystem::exists(historyCopy())) << "the print leaves a copy in the history";

  // Opened and printed, nothing changed: Ctrl+E closes without asking to save.
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_E, Qt::ControlModifier));
  EXPECT_TRUE(QTest::qWaitFor([this] { return !frame_->isVisible(); }, 5000)) << "the window did not close";
  ExpectNoUnexpectedDialogs();
}

}  // namespace

// Focus, activation and dialogs are what this run is about.
int main(int argc, char** argv) { return RunTestsOnXDisplay(argc, argv); }
