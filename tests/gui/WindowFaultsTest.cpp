// The window's writers on a real X display against what a user meets on a bad day: a full
// disk, a read-only file system and a folder that vanished while the window was open. Each
// save (Ctrl+S, «Сохранить как...»), print into a PDF file, export for the bank client and
// payment report (CSV, PDF) must show the reason in Russian in a message box, keep the
// document modified, and lose nothing: the earlier file byte for byte, the fields as typed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/gui/AppTestFolders.h"
#include "gui/MainWindow.h"
#include "gui/journal/PaymentReportDialog.h"
#include "gui/Application.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "core/Clock.h"
#include "gui/CommandTable.h"
#include "store/DocumentFile.h"
#include "gui/journal/DocumentJournal.h"
#include "core/FileAccess.h"
#include "tests/common/LocalNoon.h"
#include "gui/MainWindowCommands.h"
#include "tests/common/PrivateMounts.h"
#include "qt/QtText.h"
#include "core/SupportLibrary.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"
#include "tests/gui/XDisplayTestMain.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNumberControl = 1000;

// Set by main(): whether this process has a mount namespace of its own to mount in.
bool privateMounts = false;
constexpr const char* kNoMounts =
    "no private mount namespace with tmpfs mounts here (needs root or user namespaces; unshare -m or mount refused)";

// Every modal dialog that comes up while an action runs: a file dialog gets the name the
// test chose typed in and accepted; a message box is written down and answered (a question
// about replacing a file with Yes, anything else with its default button); any other dialog
// is written down as unexpected and closed. Only dialogs on screen are touched.
class DialogScript {
 public:
  explicit DialogScript(QString fileName) : fileName_(std::move(fileName)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  const QStringList& Boxes() const { return boxes_; }
  const QStringList& Unexpected() const { return unexpected_; }
  int FileDialogs() const { return fileDialogs_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == answered_ || !modal->isVisible() || modal->windowHandle() == nullptr ||
        !modal->windowHandle()->isExposed())
      return;
    // Answered once, and later than this poll: a button that opens a dialog of its own
    // (the file dialog's question about replacing a file) runs it in an event loop in
    // which this timer would not fire again.
    answered_ = modal;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes_ << box->text();
      QAbstractButton* answer = box->button(QMessageBox::Yes);
      if (answer == nullptr) answer = box->defaultButton();
      if (answer == nullptr) answer = box->button(QMessageBox::Ok);
      if (answer != nullptr)
        Later(answer);
      else
        QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      ++fileDialogs_;
      // As a user types a whole path into the name field and presses the button.
      auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      QPushButton* save = buttons == nullptr ? nullptr : buttons->button(QDialogButtonBox::Save);
      if (name == nullptr || save == nullptr) {
        unexpected_ << QStringLiteral("a file dialog without its name field or Save button");
        files->reject();
        return;
      }
      // Typed again right before the press: the dialog may still be filling the field from
      // the folder it lists.
      QTimer::singleShot(0, files, [name, save, text = fileName_] {
        name->setText(text);
        save->click();
      });
    } else {
      unexpected_ << QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(" «") +
                         modal->windowTitle() + QStringLiteral("»");
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    }
  }

  static void Later(QAbstractButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }

  QString fileName_;
  QTimer timer_;
  QPointer<QWidget> answered_;
  QStringList boxes_;
  QStringList unexpected_;
  int fileDialogs_ = 0;
};

enum class Fault { FullDisk, ReadOnly, Vanished };

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const char* ReasonOf(Fault fault) {
  switch (fault) {
    case Fault::FullDisk: return "нет места на диске";
    case Fault::ReadOnly: return "файловая система доступна только для чтения";
    case Fault::Vanished: return "файл или папка не найдены";
  }
  return "";
}

class WindowFaultsTest;

// One way the window writes a file: the target's name in the folder the fault hits, and
// what the user does. For Ctrl+S the document's own file is the target.
struct Operation {
  const char* what;
  const char* name;
  bool documentIsTarget;
  bool asksForTheFile;  // in the file dialog
  std::function<void(WindowFaultsTest&, const fs::path& target)> act;
};

class WindowFaultsTest : public ::testing::Test {
 public:
  // The key as the user presses it, to whatever has the keyboard focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr ? focused : frame_.get(), key, modifiers);
  }
  void Trigger(int command) { frame_->Commands().Action(command)->trigger(); }
  void PrintInto(const fs::path& pdf) { printTo_ = pdf; }
  // The journal pane's Ctrl+P on rows: the files printed in one job.
  void PrintFiles(const std::vector<fs::path>& files) { frame_->PrintDocumentFiles(files); }
  fs::path SafeDocument() const { return folders_.folder / "order.kyd"; }
  // The payment report's dialog, as the command shows it, with one of its buttons pressed.
  void PressReportButton(const QString& caption) {
    PaymentReportDialog dialog(frame_->JournalOfDocuments().Index(), frame_.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text() == caption) {
        button->click();
        return;
      }
    ADD_FAILURE() << "no button " << caption.toStdString() << " in the report";
  }

 protected:
  void SetUp() override {
    // The shipped order is dated 16.02.2026: it passes its checks on the day after.
    SetCurrentTimeForTesting(LocalNoon(17, 2, 2026));
    fs::create_directories(disk_);
    ShowFrame();
  }
  void TearDown() override {
    CloseFrame();
    Unmount(disk_);
    folders_.places = DataPlaces(folders_.folder / "program");
    SetCurrentTimeForTesting(std::nullopt);
  }

  void ShowFrame() {
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == frame_.get(); }, 5000))
        << "the window never became active";
    frame_->SetPrinterChooser([this](QPrinter& printer, QWidget*, bool& preview) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(FromFilePath(printTo_));
      preview = false;
      return true;
    });
  }
  void CloseFrame() {
    if (!frame_) return;
    frame_->Document().SetModifiedFlag(false);
    frame_->close();
    frame_.reset();
  }

  static const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations = {
        {"Ctrl+S", "order.kyd", true, false, [](WindowFaultsTest& t, const fs::path&) { t.Press(Qt::Key_S, Qt::ControlModifier); }},
        {"Save As", "copy.kyd", false, true, [](WindowFaultsTest& t, const fs::path&) { t.Trigger(57604); }},
        {"Ctrl+P into a PDF file", "order.pdf", false, false,
         [](WindowFaultsTest& t, const fs::path& target) {
           t.PrintInto(target);  // what the printer dialog is given
           t.Press(Qt::Key_P, Qt::ControlModifier);
         }},
        {"journal rows printed into a PDF file", "journal.pdf", false, false,
         [](WindowFaultsTest& t, const fs::path& target) {
           t.PrintInto(target);
           t.Trigger(57606);  // «Настройка печати...»: the file chosen anew
           t.PrintFiles({t.SafeDocument()});
         }},
        {"export for the bank client", "1c_to_kl.txt", false, true, [](WindowFaultsTest& t, const fs::path&) { t.Trigger(kExportToBankCommand); }},
        {"payment report into CSV", "report.csv", false, true,
         [](WindowFaultsTest& t, const fs::path&) { t.PressReportButton(QStringLiteral("В CSV...")); }},
        {"payment report into PDF", "report.pdf", false, true,
         [](WindowFaultsTest& t, const fs::path&) { t.PressReportButton(QStringLiteral("В PDF...")); }},
    };
    return operations;
  }

  // Each operation against the fault. With `programOnTheDisk` the program's own files (the
  // history, the journal, the counterparties) are on the full disk too, mounted already.
  void CheckEveryOperation(Fault fault, bool programOnTheDisk = false) {
    for (const Operation& operation : Operations()) {
      SCOPED_TRACE(operation.what);
      CheckOperation(fault, operation, programOnTheDisk);
      frame_->Document().SetModifiedFlag(false);
      std::error_code ignored;
      if (programOnTheDisk) {
        fs::remove(disk_ / "filler", ignored);
        fs::remove(disk_ / operation.name, ignored);
      } else {
        Unmount(disk_);
      }
      fs::remove_all(disk_ / "gone", ignored);
    }
  }

  AppTestFolders folders_;
  const fs::path disk_ = folders_.folder / "disk";
  std::unique_ptr<MainWindow> frame_;

 private:
  FieldMap Fields() const {
    FormView* form = frame_->GetActiveForm();
    form->UpdateFields(true);
    FieldMap fields;
    form->GetFieldMap(fields);
    return fields;
  }

  void CheckOperation(Fault fault, const Operation& operation, bool programOnTheDisk) {
    // The folder the fault hits: a small file system of the test's own, or a folder that
    // is removed while the document is open.
    fs::path folder = disk_;
    if (fault == Fault::Vanished) {
      folder = disk_ / "gone";
      fs::create_directories(folder);
    } else if (!programOnTheDisk) {
      ASSERT_FALSE(MountTmpfs(disk_, "size=512k"));
    }
    const fs::path target = folder / operation.name;
    const fs::path safeDocument = SafeDocument();
    const fs::path document = operation.documentIsTarget ? target : safeDocument;
    auto sample = LoadDocumentFile(fs::path(VYR_TEST_DATA_DIR) / ".." / "resources" / "samples" / "payment-order.kyd", nullptr);
    ASSERT_TRUE(sample.has_value());
    ASSERT_TRUE(SaveDocumentFile(document, sample->formId, sample->fields, nullptr));
    // An earlier file of the name the user picks, which must outlive the failed write.
    if (!operation.documentIsTarget && fault != Fault::Vanished) WriteBytes(target, "an earlier file\r\n");
    ASSERT_TRUE(frame_->Document().OnOpenDocument(document));

    // A person's window manager gives the window back its activation when a message box
    // closes; under a bare X server the test does it.
    if (QApplication::activeWindow() != frame_.get()) frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == frame_.get(); }, 5000))
        << "the window is not active again";
    // The user changes the number, and the document is modified.
    auto* number = qobject_cast<QLineEdit*>(frame_->GetActiveForm()->Control(kNumberControl));
    ASSERT_NE(number, nullptr);
    number->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([number] { return number->hasFocus(); }, 5000));
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("316"));
    ASSERT_TRUE(frame_->Document().IsModified());
    const FieldMap typed = Fields();
    ASSERT_EQ(FieldValue(typed, "NDOC"), "316");

    switch (fault) {
      case Fault::FullDisk: FillFileSystem(folder / "filler"); break;
      case Fault::ReadOnly: ASSERT_FALSE(RemountReadOnly(disk_)); break;
      case Fault::Vanished: fs::remove_all(folder); break;
    }
    const std::vector<std::string> namesBefore = Names(folder);
    const bool existed = fs::is_regular_file(target);
    const std::string targetBefore = existed ? ReadBytes(target) : "";
    const std::string safeBefore = ReadBytes(safeDocument);

    DialogScript script(FromFilePath(target));
    operation.act(*this, target);

    EXPECT_EQ(script.FileDialogs(), operation.asksForTheFile ? 1 : 0);
    ASSERT_FALSE(script.Boxes().isEmpty()) << "no message box came up";
    const QString shown = script.Boxes().back();
    SCOPED_TRACE("message boxes: " + script.Boxes().join(QStringLiteral(" | ")).toStdString());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Не удалось записать"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(ReasonOf(fault)))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(FromFilePath(target.filename()))) << "the file is named: " << shown.toStdString();
    EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(QStringLiteral("; ")).toStdString();

    EXPECT_TRUE(frame_->Document().IsModified());
    EXPECT_TRUE(frame_->isWindowModified());
    EXPECT_TRUE(frame_->windowHandle()->title().startsWith(FromFilePath(document.filename()) + QStringLiteral("*")))
        << frame_->windowHandle()->title().toStdString();
    EXPECT_EQ(frame_->Document().GetPathName(), document);
    EXPECT_EQ(Fields(), typed) << "the fields as typed";

    EXPECT_EQ(Names(folder), namesBefore) << "nothing new in the folder, no temporary file left";
    if (existed) {
      EXPECT_EQ(ReadBytes(target), targetBefore);
    }
    EXPECT_EQ(ReadBytes(safeDocument), safeBefore);
    for (const auto& entry : fs::recursive_directory_iterator(disk_))
      EXPECT_FALSE(IsTemporaryFileName(entry.path().filename().string())) << entry.path();
  }

  fs::path printTo_;
};

TEST_F(WindowFaultsTest, OnAFullDiskEveryWriterShowsTheReasonAndLosesNothing) {
  if (!privateMounts) GTEST_SKIP() << kNoMounts;
  CheckEveryOperation(Fault::FullDisk);
}

TEST_F(WindowFaultsTest, OnAReadOnlyFileSystemEveryWriterShowsTheReasonAndLosesNothing) {
  if (!privateMounts) GTEST_SKIP() << kNoMounts;
  CheckEveryOperation(Fault::ReadOnly);
}

// The disk that fills up holds the program's own files as well: the history copy, the
// counterparties and the journal fail beside the document, and the user's file still
// says why and loses nothing.
TEST_F(WindowFaultsTest, WithTheProgramsOwnFilesOnTheFullDiskTooEveryWriterLosesNothing) {
  if (!privateMounts) GTEST_SKIP() << kNoMounts;
  CloseFrame();
  ASSERT_FALSE(MountTmpfs(disk_, "size=1m"));
  fs::copy(folders_.folder / "program", disk_ / "program", fs::copy_options::recursive);
  folders_.places = DataPlaces(disk_ / "program");
  ShowFrame();
  CheckEveryOperation(Fault::FullDisk, true);
}

TEST_F(WindowFaultsTest, InAVanishedFolderEveryWriterShowsTheReasonAndLosesNothing) {
  CheckEveryOperation(Fault::Vanished);
}

}  // namespace

// Message boxes and file dialogs are shown, activated and answered as on a user's screen.
// Before anything starts a thread: file systems the tests may fill and make read-only
// without touching the machine's.
int main(int argc, char** argv) {
  return RunTestsOnXDisplay(argc, argv, [] {
    if (!EnterPrivateMountNamespace()) return;
    // A namespace may still forbid mounting (a container's security profile): tried once.
    TemporaryFolder probe;
    privateMounts = !MountTmpfs(probe.Path(), "size=16k");
    Unmount(probe.Path());
  });
}
