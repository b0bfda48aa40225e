#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "CMainFrame.h"
#include "CVocWnd.h"
#include "CVyrDoc.h"
#include "CZelFormView.h"
#include "Clock.h"
#include "DocumentFile.h"
#include "HistoryStore.h"
#include "Settings.h"
#include "SupportLibrary.h"
#include "TempFolder.h"
#include "QtText.h"
#include "TestText.h"

namespace {

// The window on a temporary home and profile, with the program folder of the build
// (its vocabularies and print templates).
class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A program folder of our own: the build's vocabularies, a history of the test's.
    std::filesystem::create_directories(folder_ / "program");
    std::filesystem::copy(std::filesystem::path(VYR_PROGRAM_DIR) / "voc", folder_ / "program" / "voc",
                          std::filesystem::copy_options::recursive);
    SetProgramDirectory(folder_ / "program");
    SetApplicationProfilePath(folder_ / "profile" / "vyr_l.ini");
  }

  // Returns only after waiting for the window to be exposed and active, because a widget reports
  // hasFocus() only in the active window and the focus tests depend on that. The waits are
  // EXPECTs, since an ASSERT cannot return from a function that yields a value; after a failed
  // wait the frame is still handed out and the test goes on.
  std::unique_ptr<CMainFrame> ShowFrame() {
    auto frame = std::make_unique<CMainFrame>();
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    return frame;
  }

  TemporaryFolder folder_;
  ScopedEnvironment home_{"VYR_HOME", folder_.Path().string()};
};

// The first window lives in a block of its own, so it is closed and destroyed before the second
// one reads the layout. The form chosen in between is not the starting one; otherwise a layout
// that was never stored would pass as well.
TEST_F(MainFrameTest, StartsOnThePaymentRequestUntilTheLayoutSaysOtherwise) {
  {
    auto frame = ShowFrame();
    ASSERT_NE(frame->GetActiveForm(), nullptr);
    EXPECT_EQ(frame->GetActiveForm()->GetFormId(), "0401061");
    ASSERT_TRUE(frame->ActivateFormById("0401060"));
    frame->close();  // saves the layout, the active form included
  }
  auto frame = ShowFrame();
  EXPECT_EQ(frame->GetActiveForm()->GetFormId(), "0401060");
  // The identifier with a trailing blank is refused and the shown form stays, which the next line
  // confirms.
  EXPECT_FALSE(frame->ActivateFormById("0401060 ")) << "identifiers compare exactly";
  EXPECT_EQ(frame->GetActiveForm()->GetFormId(), "0401060");
}

TEST_F(MainFrameTest, OpeningADocumentSwitchesToItsFormAndSavingWritesItBack) {
  const auto file = folder_ / "request.kyd";
  ASSERT_TRUE(SaveDocumentFile(file, "0401061",
                               FieldMap{{"NDOC", "48"}, {"POLU_NAME", W("ООО «Лютик»")}, {"SUM_NUMB", "100-00"}},
                               nullptr));
  auto frame = ShowFrame();
  // The window starts on 0401061, the form of the file. Showing the other form first makes sure
  // that it is the opening of the document that switches the tab.
  ASSERT_TRUE(frame->ActivateFormById("0401060"));
  ASSERT_TRUE(frame->Document().OnOpenDocument(file));
  CZelFormView* form = frame->GetActiveForm();
  EXPECT_EQ(form->GetFormId(), "0401061");
  EXPECT_EQ(form->ControlText(1012), W("ООО «Лютик»"));
  // The file holds the sum as "100-00", while this control shows "100": the stored text is
  // converted on its way into the form and is not shown as it stands.
  EXPECT_EQ(form->ControlText(1008), "100");

  auto* number = qobject_cast<QLineEdit*>(form->Control(1000));
  ASSERT_NE(number, nullptr);
  number->setText(QStringLiteral("49"));
  const auto copy = folder_ / "copy.kyd";
  ASSERT_TRUE(frame->Document().OnSaveDocument(copy));
  const auto saved = LoadDocumentFile(copy, nullptr);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->formId, "0401061");
  EXPECT_EQ(FieldValue(saved->fields, "NDOC"), "49");
  EXPECT_EQ(FieldValue(saved->fields, "POLU_NAME"), W("ООО «Лютик»"));
  // The opened file had no VID_OPER, so the "02" found in the copy was supplied by the form and
  // not carried over from the file.
  EXPECT_EQ(FieldValue(saved->fields, "VID_OPER"), "02");

  // Every save leaves a dated copy in the history folder of the program.
  const auto day = GetProgramDirectory() / "hist" / HistoryDayName(CurrentTime());
  // The name of the history copy is made of the form's title and the document's number. It is
  // looked up under 49, the number typed after opening, and not under the 48 of the file.
  const auto historyCopy = LoadDocumentFile(day / "Платежное требование 49.kyd", nullptr);
  ASSERT_TRUE(historyCopy.has_value());
  EXPECT_EQ(historyCopy->fields, saved->fields);
}

TEST_F(MainFrameTest, AFieldsVocabularyIsShownAndAChosenLineGoesIntoTheField) {
  auto frame = ShowFrame();
  ASSERT_TRUE(frame->ActivateFormById("0401060"));
  CZelFormView* form = frame->GetActiveForm();
  QWidget* status = form->Control(1025);
  ASSERT_NE(status, nullptr);
  status->setFocus();
  QTRY_VERIFY(status->hasFocus());
  CVocWnd* list = frame->VocabularyList();
  ASSERT_NE(list->GetVocabulary(), nullptr) << "the sample vocabulary \"Статус\" is shipped";
  EXPECT_EQ(list->GetVocabulary()->GetName(), W("Статус"));
  ASSERT_GT(list->topLevelItemCount(), 1);

  // A field without a vocabulary empties the pane.
  form->Control(1000)->setFocus();
  QTRY_VERIFY(form->Control(1000)->hasFocus());
  EXPECT_EQ(list->GetVocabulary(), nullptr);
  EXPECT_EQ(list->topLevelItemCount(), 0);

  status->setFocus();
  QTRY_VERIFY(status->hasFocus());
  QTreeWidgetItem* line = list->topLevelItem(1);
  const QString value = line->text(0);
  frame->FocusPane(PaneKind::VocabularyPane);
  list->clearSelection();
  line->setSelected(true);
  QTest::keyRelease(list, Qt::Key_Return);
  EXPECT_EQ(ToQString(form->ControlText(1025)), value);
  EXPECT_EQ(frame->GetFocusedPane(), PaneKind::FormPane) << "the focus returns to the form";
}

}  // namespace

// The environment is set before QApplication is made, since Qt picks its platform there. A
// platform chosen by the caller is respected; otherwise the tests run without a display. The
// temporary configuration folder keeps the user's own settings out of reach, and being declared
// before the application it is removed after it. The tests defined below this function run too, as
// they register themselves before main starts.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TemporaryFolder config;
  ScopedEnvironment configHome("XDG_CONFIG_HOME", config.Path().string());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
