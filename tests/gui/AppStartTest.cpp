// Start and restart of the window program through the application object: the document of
// the command line, the stored placement, the help path, the desktop registration.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/gui/WindowProgramTest.h"
#include "tests/gui/AppTestFolders.h"
#include "gui/MainWindow.h"
#include "gui/Application.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "gui/desktop/DesktopRegistration.h"
#include "store/DocumentFile.h"
#include "gui/help/HelpViewer.h"
#include "gui/settings/OwnOrganisationDialog.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/QrPictures.h"
#include "gui/widgets/WarningDialog.h"
#include "core/Clock.h"
#include "core/DatesAndPeriods.h"
#include "core/FileAccess.h"
#include "qt/QtText.h"
#include "gui/desktop/RecentDocuments.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNumberControl = 1000;  // NDOC in both forms

// Returns to the folder the test started in, even when the test deleted the one it moved to.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~ScopedCurrentFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

class AppStartTest : public WindowProgramTest {
 protected:
  void WriteLayout(std::initializer_list<std::pair<const char*, const char*>> values) {
    SettingsFile gui(folders_.SettingsPath(), "GUI");
    for (const auto& [key, value] : values) gui.Write(key, value);
  }
  std::string Layout(const char* key) { return SettingsFile(folders_.SettingsPath(), "GUI").Get(key, "<none>"); }
};

TEST_F(AppStartTest, ADocumentOnTheCommandLineOpensInTheFormOfItsType) {
  const fs::path file = WriteOrder("order.kyd", "15");
  // Given as it is typed in the folder it lies in, it is kept by its full path.
  ScopedCurrentFolder here(folders_.folder.Path());
  MainWindow& frame = Start({QStringLiteral("order.kyd")});
  ASSERT_NE(frame.GetActiveForm(), nullptr);
  EXPECT_EQ(frame.GetActiveForm()->GetFormId(), "0401060") << "the payment request is active without a document";
  EXPECT_EQ(frame.GetActiveForm()->ControlText(kNumberControl), "15");
  EXPECT_EQ(frame.Document().GetPathName(), file);
  EXPECT_TRUE(frame.windowTitle().startsWith(QStringLiteral("order.kyd")));
  ASSERT_FALSE(App().RecentFiles()->Files().empty());
  EXPECT_EQ(App().RecentFiles()->Files().front(), file);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(AppStartTest, ADocumentWhoseNameIsNotUtf8OpensByTheNameTheSystemGave) {
  // «Счет.kyd» named in Windows-1251 bytes, as an older copy from another system keeps it.
  const fs::path written = WriteOrder("order.kyd", "16");
  const fs::path file = folders_.folder / "\xD1\xF7\xE5\xF2.kyd";
  fs::rename(written, file);
  ASSERT_TRUE(App().InitInstance(std::vector<fs::path>{file}));
  ASSERT_NE(App().MainFrame(), nullptr);
  EXPECT_EQ(App().MainFrame()->Document().GetPathName(), file);
  EXPECT_EQ(App().MainFrame()->GetActiveForm()->ControlText(kNumberControl), "16");
}

TEST_F(AppStartTest, AStartWithoutADocumentShowsTheLastFormPaneWithANewDocumentNumberedAndDated) {
  WriteLayout({{"ActiveFormPane", "0401061"}});
  folders_.profile.WriteInt("0401061", "StartNo", 7);
  MainWindow& frame = Start();
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  ASSERT_NE(frame.GetActiveForm(), nullptr);
  EXPECT_EQ(frame.GetActiveForm()->GetFormId(), "0401061");
  EXPECT_EQ(frame.GetActiveForm()->ControlText(kNumberControl), "7") << "numbered as Ctrl+N numbers";
  frame.GetActiveForm()->UpdateFields(true);
  EXPECT_EQ(FieldValue(frame.GetActiveForm()->Store(), "DOC_DATE"), LocalDateText(CurrentTime(), 0));
  EXPECT_EQ(folders_.profile.ReadInt("0401061", "StartNo", 0), 7) << "the number is taken at the first save";
  EXPECT_TRUE(frame.Document().GetPathName().empty());
  EXPECT_FALSE(frame.Document().IsModified()) << "nothing to save until something is typed";
  EXPECT_EQ(frame.GetFocusedPane(), PaneKind::FormPane);
}

TEST_F(AppStartTest, TheFirstStartOffersTheStepYourOrganisationOverTheWindowAndALaterOneDoesNot) {
  MainWindow& frame = Start();
  bool offered = false;
  QWidget* over = nullptr;
  OnNextModal<OwnOrganisationDialog>([&](OwnOrganisationDialog* dialog) {
    offered = true;
    over = dialog->parentWidget();
    dialog->reject();
  });
  App().OfferFirstStartSteps();
  EXPECT_TRUE(QTest::qWaitFor([&] { return offered; }, 5000));
  EXPECT_EQ(over, &frame);
  frame.close();  // the placement is kept: the next start is not the first
  App().ExitInstance();

  Start();
  QTimer* watch = OnNextModal<OwnOrganisationDialog>([](OwnOrganisationDialog* dialog) { dialog->reject(); });
  App().OfferFirstStartSteps();
  QTest::qWait(50);
  EXPECT_TRUE(watch->isActive()) << "no step at a later start";
  delete watch;
}

TEST_F(AppStartTest, AStartWithADocumentTakesNoNumber) {
  const fs::path file = WriteOrder("order.kyd", "15");
  folders_.profile.WriteInt("0401060", "StartNo", 7);
  MainWindow& frame = Start({FromFilePath(file)});
  EXPECT_EQ(frame.GetActiveForm()->ControlText(kNumberControl), "15");
  EXPECT_EQ(folders_.profile.ReadInt("0401060", "StartNo", 0), 7);
}

TEST_F(AppStartTest, TheStoredFlagMaximizesTheWindowOverItsRestoredRectangle) {
  struct Case {
    const char* stored;  // nullptr: no key
    bool maximized;
  };
  for (const Case& c : {Case{"1", true}, Case{"0x1", true}, Case{"0", false}, Case{"", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    fs::remove(folders_.SettingsPath());
    WriteLayout({{"MainWndPosLeft", "100"}, {"MainWndPosTop", "120"}, {"MainWndPosRight", "700"},
                 {"MainWndPosBottom", "520"}});
    if (c.stored) WriteLayout({{"MainFrameMaximized", c.stored}});
    MainWindow& frame = Start();
    EXPECT_EQ(frame.isMaximized(), c.maximized);
    EXPECT_EQ(frame.normalGeometry(), QRect(100, 120, 600, 400));
    App().ExitInstance();
  }
}

TEST_F(AppStartTest, ClosingWritesTheRestoredRectangleAndWhetherTheWindowWasMaximized) {
  struct Case {
    const char* name;
    void (QWidget::*show)();
    const char* flag;
  };
  for (const Case& c : {Case{"maximized", &QWidget::showMaximized, "1"}, Case{"minimized", &QWidget::showMinimized, "0"},
                        Case{"restored", &QWidget::showNormal, "0"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(folders_.SettingsPath());
    WriteLayout({{"MainWndPosLeft", "40"}, {"MainWndPosTop", "50"}, {"MainWndPosRight", "640"},
                 {"MainWndPosBottom", "450"}, {"MainFrameMaximized", "0"}});
    MainWindow& frame = Start();
    (frame.*c.show)();
    QTest::qWait(20);
    ASSERT_TRUE(frame.close());
    EXPECT_EQ(Layout("MainWndPosLeft"), "40");
    EXPECT_EQ(Layout("MainWndPosTop"), "50");
    EXPECT_EQ(Layout("MainWndPosRight"), "640");
    EXPECT_EQ(Layout("MainWndPosBottom"), "450");
    EXPECT_EQ(Layout("MainFrameMaximized"), c.flag);
    App().ExitInstance();
  }
}

TEST_F(AppStartTest, TheVocabulariesComeFromTheProgramFolderWhereverTheProgramIsStarted) {
  const fs::path elsewhere = folders_.folder / "started here";
  fs::create_directories(elsewhere);
  ScopedCurrentFolder here(elsewhere);
  MainWindow& frame = Start();
  EXPECT_NE(frame.Vocabularies().Find(W("Статус")), nullptr);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(AppStartTest, AnUnreadableCurrentFolderDoesNotStopTheStart) {
  const fs::path gone = folders_.folder / "gone";
  fs::create_directories(gone);
  ScopedCurrentFolder here(gone);
  fs::remove(gone);
  MainWindow& frame = Start();
  EXPECT_TRUE(messages_.empty()) << "the help is built in: nothing is looked for there";
  EXPECT_TRUE(frame.isVisible());
}

TEST_F(AppStartTest, ADocumentThatCannotBeOpenedEndsTheStart) {
  fs::create_directories(folders_.folder / "folder.kyd");
  for (const char* name : {"missing.kyd", "folder.kyd"}) {
    SCOPED_TRACE(name);
    QString shown;
    OnNextModal<QMessageBox>([&shown](QMessageBox* box) {
      shown = box->text();
      box->accept();
    });
    EXPECT_FALSE(App().InitInstance({FromFilePath(folders_.folder / name)}));
    EXPECT_EQ(App().MainFrame(), nullptr);
    EXPECT_TRUE(shown.contains(QString::fromUtf8(name))) << shown.toStdString();
  }
}

TEST_F(AppStartTest, TheProgramStartsAgainOnTheDocumentItSaved) {
  {
    MainWindow& frame = Start();
    ASSERT_TRUE(frame.ActivateFormById("0401060"));
    auto* number = qobject_cast<QLineEdit*>(frame.GetActiveForm()->Control(kNumberControl));
    ASSERT_NE(number, nullptr);
    number->setText(QStringLiteral("321"));
    ASSERT_TRUE(frame.Document().OnSaveDocument(folders_.folder / "saved.kyd"));
    ASSERT_TRUE(frame.close());
    App().ExitInstance();
  }
  const QString saved = FromFilePath(folders_.folder / "saved.kyd");
  MainWindow& frame = Start({saved});
  EXPECT_EQ(frame.GetActiveForm()->GetFormId(), "0401060");
  EXPECT_EQ(frame.GetActiveForm()->ControlText(kNumberControl), "321");
  EXPECT_EQ(App().RecentFiles()->Files(), std::vector<fs::path>{folders_.folder / "saved.kyd"});
}

// A file dragged from a file manager onto `target`: the URL and, as many send, its path as
// text. Whether the window took the drag and the drop.
struct DropAnswer {
  bool dragTaken;
  bool dropTaken;
};

DropAnswer DropFile(QWidget* target, const fs::path& file) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(FromFilePath(file))});
  data.setText(FromFilePath(file));
  const QPoint inside = target->rect().center();
  QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(inside), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return {enter.isAccepted(), drop.isAccepted()};
}

TEST_F(AppStartTest, AFileDroppedOnAnEditControlIsOpenedNotTyped) {
  const fs::path file = WriteOrder("dropped.kyd", "77");
  MainWindow& frame = Start();
  auto* target = qobject_cast<QLineEdit*>(frame.GetActiveForm()->Control(kNumberControl));
  ASSERT_NE(target, nullptr);
  const DropAnswer answer = DropFile(target, file);
  EXPECT_TRUE(answer.dragTaken);
  EXPECT_TRUE(answer.dropTaken);
  // The file is opened once the drop is over.
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame.Document().GetPathName() == file; }, 2000));
  EXPECT_EQ(frame.GetActiveForm()->GetFormId(), "0401060");
  EXPECT_EQ(frame.GetActiveForm()->ControlText(kNumberControl), "77");
}

TEST_F(AppStartTest, AFileOfAnotherKindIsNeitherOpenedNorTyped) {
  const fs::path picture = folders_.folder / "letter.odt";
  WriteBytes(picture, "PK\x03\x04 not a document");
  MainWindow& frame = Start();
  auto* target = qobject_cast<QLineEdit*>(frame.GetActiveForm()->Control(kNumberControl));
  ASSERT_NE(target, nullptr);
  const QString before = target->text();
  EXPECT_FALSE(DropFile(target, picture).dragTaken);
  QTest::qWait(20);
  EXPECT_TRUE(frame.Document().GetPathName().empty());
  EXPECT_EQ(target->text(), before) << "the file's name is not typed into the field";
}

// A PDF with a payment QR code dropped on a field: a new payment order of the code, checked,
// not saved; the file's name is not typed.
TEST_F(AppStartTest, ADroppedPdfWithAPaymentCodeBecomesANewPaymentOrder) {
  std::error_code error;
  const std::string code =
      ReadWholeFile(fs::path(VYR_TEST_DATA_DIR) / "forms" / "qr" / "ofstudio_tanc_peterburg_utf8.txt", error).value();
  const fs::path file = folders_.folder / "invoice.pdf";
  {
    QPdfWriter writer(FromFilePath(file));
    writer.setResolution(300);
    QPainter painter(&writer);
    painter.drawImage(QPoint(300, 300), QrCodePicture(code, 5));
  }
  MainWindow& frame = Start();
  auto* target = qobject_cast<QLineEdit*>(frame.GetActiveForm()->Control(kNumberControl));
  ASSERT_NE(target, nullptr);
  bool checked = false;
  OnNextModal<WarningDialog>([&checked](WarningDialog* dialog) {
    checked = true;
    dialog->reject();
  });
  const DropAnswer answer = DropFile(target, file);
  EXPECT_TRUE(answer.dragTaken);
  EXPECT_TRUE(answer.dropTaken);
  ASSERT_TRUE(QTest::qWaitFor([&] { return checked; }, 3000)) << "the check ran";
  const FieldMap& fields = frame.GetActiveForm()->Store();
  EXPECT_EQ(FieldValue(fields, "POLU_INN"), "7802532605");
  EXPECT_EQ(FieldValue(fields, "SUM_NUMB"), "2250-00");
  EXPECT_TRUE(frame.Document().GetPathName().empty());
  EXPECT_TRUE(frame.Document().IsModified());
  EXPECT_FALSE(frame.GetActiveForm()->ControlText(kNumberControl).find("invoice") != std::string::npos);
  frame.Document().SetModifiedFlag(false);
}

TEST_F(AppStartTest, ADroppedFileWaitsForTheAnswerAboutTheChangedDocument) {
  const fs::path file = WriteOrder("dropped.kyd", "77");
  MainWindow& frame = Start();
  frame.Document().SetModifiedFlag(true);
  bool asked = false;
  OnNextModal<QMessageBox>([&asked](QMessageBox* box) {
    asked = true;
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_TRUE(DropFile(frame.GetActiveForm()->Control(kNumberControl), file).dropTaken);
  EXPECT_TRUE(QTest::qWaitFor([&] { return asked; }, 2000));
  QTest::qWait(20);
  EXPECT_TRUE(frame.Document().GetPathName().empty()) << "cancelled: the changed document stays";
  EXPECT_TRUE(frame.Document().IsModified());
}

TEST_F(AppStartTest, EveryStartRegistersTheDocumentTypeWithTheDesktop) {
  Start();
  const std::string entry = ReadBytes(DesktopEntryFile(DesktopDataHome()));
  EXPECT_NE(entry.find("Exec=" + QuoteExecArgument(ToFilePath(QCoreApplication::applicationFilePath()).string()) +
                       " %f\n"),
            std::string::npos)
      << entry;
  EXPECT_NE(ReadBytes(MimePackageFile(DesktopDataHome())).find("*.kyd"), std::string::npos);
}

TEST_F(AppStartTest, AMessageWithoutACaptionIsShownUnderTheProgramsName) {
  Application::UseMessageBoxes();
  struct Case {
    std::string caption;
    QString shown;
  };
  for (const Case& c : {Case{"", QStringLiteral("Ky Платежные документы")},
                        Case{W("Справочники"), QStringLiteral("Справочники")}}) {
    QString title;
    QString text;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      box->accept();
    });
    ShowMessage(W("Ошибка загрузки помощи"), c.caption);
    EXPECT_EQ(title, c.shown);
    EXPECT_EQ(text, QStringLiteral("Ошибка загрузки помощи"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TemporaryFolder folder;
  ScopedEnvironment config("XDG_CONFIG_HOME", (folder / "config").string());
  ScopedEnvironment data("XDG_DATA_HOME", (folder / "data").string());
  Application app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
