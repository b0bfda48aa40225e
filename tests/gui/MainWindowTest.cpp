#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QAbstractItemView>
#include <QCompleter>
#include <QTreeWidget>

#include <fstream>
#include <iterator>
#include <sstream>

#include "forms/CheckSources.h"
#include "tests/gui/AppTestFolders.h"
#include "gui/MainWindow.h"
#include "program/CheckCommand.h"
#include "gui/counterparties/CounterpartyCompleter.h"
#include "gui/counterparties/CounterpartyPane.h"
#include "gui/MainWindowCommands.h"
#include "gui/vocab/VocabularyDialog.h"
#include "vocab/VocabularyTable.h"
#include "gui/vocab/VocabularyPane.h"
#include "gui/PaymentDocument.h"
#include "gui/widgets/WarningDialog.h"
#include "gui/widgets/WholeTitles.h"
#include "gui/form/FormView.h"
#include "gui/form/FormPage.h"
#include "forms/FormZoom.h"
#include "core/Clock.h"
#include "tests/common/FixedClock.h"
#include "tests/common/LocalNoon.h"
#include "tests/common/PdfPages.h"
#include "core/DataPlaces.h"
#include "vocab/BankDirectoryFiles.h"
#include "store/DocumentFile.h"
#include "core/FileAccess.h"
#include "store/HistoryStore.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/WaitFor.h"
#include "gui/widgets/StatusIndicators.h"
#include "core/Settings.h"
#include "core/SupportLibrary.h"
#include "tests/common/TempFolder.h"
#include "qt/QtText.h"
#include "tests/common/TestText.h"

namespace {

// The window on a temporary home and profile, with the program folder of the build
// (its vocabularies and print templates).
class MainWindowTest : public ::testing::Test {
 protected:
  // "Today" is a set day (the history folder of a save is the day's), whenever the test runs.
  const FixedClock clock_{2, 1, 2027};

  std::unique_ptr<MainWindow> ShowFrame() {
    auto frame = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                              folders_.ReadSingleTaxPaymentRules());
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    return frame;
  }

  // A value the window wrote to the settings file's section "GUI".
  std::string GuiValue(std::string_view key) const {
    return SettingsFile(SettingsFilePath(folders_.places), "GUI").Get(key, "<none>");
  }

  // A program folder of our own: the build's vocabularies, a history of the test's.
  AppTestFolders folders_;
  const TemporaryFolder& folder_ = folders_.folder;
};

TEST_F(MainWindowTest, StartsOnThePaymentOrderUntilTheLayoutSaysOtherwise) {
  {
    auto frame = ShowFrame();
    ASSERT_NE(frame->GetActiveForm(), nullptr);
    EXPECT_EQ(frame->GetActiveForm()->GetFormId(), "0401060");
    ASSERT_TRUE(frame->ActivateFormById("0401061"));
    frame->close();  // saves the layout, the active form included
  }
  auto frame = ShowFrame();
  EXPECT_EQ(frame->GetActiveForm()->GetFormId(), "0401061");
  EXPECT_FALSE(frame->ActivateFormById("0401061 ")) << "identifiers compare exactly";
  EXPECT_EQ(frame->GetActiveForm()->GetFormId(), "0401061");
}

TEST_F(MainWindowTest, OpeningADocumentSwitchesToItsFormAndSavingWritesItBack) {
  const auto file = folder_ / "request.kyd";
  ASSERT_TRUE(SaveDocumentFile(file, "0401061",
                               FieldMap{{"NDOC", "48"}, {"POLU_NAME", W("ООО «Лютик»")}, {"SUM_NUMB", "100-00"}},
                               nullptr));
  auto frame = ShowFrame();
  ASSERT_TRUE(frame->ActivateFormById("0401060"));
  ASSERT_TRUE(frame->Document().OnOpenDocument(file));
  FormView* form = frame->GetActiveForm();
  EXPECT_EQ(form->GetFormId(), "0401061");
  EXPECT_EQ(form->ControlText(1012), W("ООО «Лютик»"));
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
  EXPECT_EQ(FieldValue(saved->fields, "VID_OPER"), "02");

  // Every save leaves a dated copy in the history folder of the program.
  const auto day = folders_.places.ProgramFolder() / "hist" / HistoryDayName(CurrentTime());
  const auto historyCopy = LoadDocumentFile(day / "Платежное требование 49.kyd", nullptr);
  ASSERT_TRUE(historyCopy.has_value());
  EXPECT_EQ(historyCopy->fields, saved->fields);
}

// Save As offers a new document a name of its form, number and date, as an import names
// documents, with what a file name cannot hold left out; a saved one keeps its own file.
TEST_F(MainWindowTest, SaveAsOffersANameOfTheFormTheNumberAndTheDate) {
  auto frame = ShowFrame();
  // The name and the folder the dialog shows.
  const auto offered = [&] {
    QString name;
    QString folder;
    OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
      if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name = edit->text();
      folder = dialog->directory().absolutePath();
      dialog->reject();
    });
    EXPECT_FALSE(frame->Document().DoFileSaveAs());
    return std::pair(name.toStdString(), folder);
  };
  const struct {
    const char* form;
    const char* number;
    const char* date;
    const char* name;
  } cases[] = {
      {"0401060", "315", "02.01.2027", "0401060-315-02.01.2027.kyd"},
      {"0401061", "48", "2.1.27", "0401061-48-02.01.2027.kyd"},  // the date as the form writes it
      {"0401060", "15/7 А", "02.01.2027", "0401060-157А-02.01.2027.kyd"},
      {"0401060", "../.x", "", "0401060-x-бд.kyd"},  // no folder, no hidden file
      {"0401060", "", "", "0401060-бн-бд.kyd"},
  };
  for (const auto& c : cases) {
    frame->Document().SetModifiedFlag(false);
    ASSERT_TRUE(frame->Document().DoFileNewWith(c.form, FieldMap{{"NDOC", W(c.number)}, {"DOC_DATE", W(c.date)}}));
    EXPECT_EQ(offered().first, c.name) << c.number;
  }
  const auto file = folder_ / "order.kyd";
  ASSERT_TRUE(frame->Document().OnSaveDocument(file));
  const auto [name, folder] = offered();
  EXPECT_EQ(name, "order.kyd");
  EXPECT_EQ(ToFilePath(folder), folder_.Path());
}

TEST_F(MainWindowTest, ADocumentWithATextLongerThanTheFormHoldsIsSaidSoAndNeverSavedShortened) {
  // A purpose of 1,980 characters (another program wrote it): the form's field takes 1,022.
  const std::string purpose(1980, '\xE0');
  const auto file = folder_ / "long.kyd";
  const FieldMap fields{{"NDOC", "7"}, {"NDS", purpose}, {"SUM_NUMB", "100-00"}};
  ASSERT_TRUE(SaveDocumentFile(file, "0401060", fields, nullptr));
  auto frame = ShowFrame();
  ASSERT_TRUE(frame->ActivateFormById("0401060"));
  std::vector<QString> said;
  const auto answer = [&said] {
    return OnNextModal<QMessageBox>([&said](QMessageBox* box) {
      said.push_back(box->text());
      box->accept();
    });
  };
  answer();
  EXPECT_FALSE(frame->Document().OnOpenDocument(file));
  // A new document from it (a journal row, a template) is refused alike.
  answer();
  EXPECT_FALSE(frame->Document().DoFileNewWith("0401060", fields));
  ASSERT_EQ(said.size(), 2u);
  for (const QString& text : said) {
    EXPECT_TRUE(text.contains(QStringLiteral("Назначение платежа")) && text.contains(QStringLiteral("1980")) &&
                text.contains(QStringLiteral("1022")))
        << text.toStdString();
  }
  EXPECT_TRUE(frame->Document().GetPathName().empty());
  // Nothing of it went into the form: a save now writes no shortened purpose.
  const auto saved = folder_ / "saved.kyd";
  ASSERT_TRUE(frame->Document().OnSaveDocument(saved));
  EXPECT_TRUE(FieldValue(LoadDocumentFile(saved, nullptr)->fields, "NDS").empty());
  EXPECT_EQ(FieldValue(LoadDocumentFile(file, nullptr)->fields, "NDS"), purpose) << "the file stays whole";
}

TEST_F(MainWindowTest, AFieldsVocabularyIsShownAndAChosenLineGoesIntoTheField) {
  auto frame = ShowFrame();
  ASSERT_TRUE(frame->ActivateFormById("0401060"));
  FormView* form = frame->GetActiveForm();
  QWidget* status = form->Control(1025);
  ASSERT_NE(status, nullptr);
  status->setFocus();
  ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(status->hasFocus()); }));
  VocabularyPane* list = frame->VocabularyList();
  ASSERT_NE(list->GetVocabulary(), nullptr) << "the sample vocabulary \"Статус\" is shipped";
  EXPECT_EQ(list->GetVocabulary()->GetName(), W("Статус"));
  ASSERT_GT(list->topLevelItemCount(), 1);

  // A field without a vocabulary empties the pane.
  form->Control(1000)->setFocus();
  ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(form->Control(1000)->hasFocus()); }));
  EXPECT_EQ(list->GetVocabulary(), nullptr);
  EXPECT_EQ(list->topLevelItemCount(), 0);

  status->setFocus();
  ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(status->hasFocus()); }));
  QTreeWidgetItem* line = list->topLevelItem(1);
  const QString value = line->text(0);
  frame->FocusPane(PaneKind::VocabularyPane);
  list->clearSelection();
  line->setSelected(true);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(ToQString(form->ControlText(1025)), value);
  EXPECT_EQ(frame->GetFocusedPane(), PaneKind::FormPane) << "the focus returns to the form";
}


// --- Layout: placement, active form, pane ---

// The form's page shows it whole: not clipped, no scroll bar, centred.
void ExpectFormWholeAndCentred(const MainWindow& frame) {
  auto* page = qobject_cast<FormPage*>(frame.centralWidget()->findChildren<FormPage*>().value(0));
  ASSERT_NE(page, nullptr);
  for (FormPage* each : frame.centralWidget()->findChildren<FormPage*>())
    if (each->isVisible()) page = each;
  const FormView* form = page->Form();
  EXPECT_EQ(form->size(), form->SizeAtZoom(form->Zoom()));
  EXPECT_TRUE(page->viewport()->rect().contains(form->geometry()))
      << "form " << form->width() << "x" << form->height() << " in a page of " << page->viewport()->width() << "x"
      << page->viewport()->height();
  EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(page->verticalScrollBar()->isVisible());
  EXPECT_LE(std::abs(form->geometry().center().x() - page->viewport()->rect().center().x()), 1);
  EXPECT_LE(std::abs(form->geometry().center().y() - page->viewport()->rect().center().y()), 1);
}

FormPage* ActivePage(const MainWindow& frame) {
  for (FormPage* page : frame.FormPages())
    if (page->Form() == frame.GetActiveForm()) return page;
  return nullptr;
}

TEST_F(MainWindowTest, FirstStartShowsTheWholeFormOnTheScreenWithThePaneDockedAtTheLeft) {
  auto frame = ShowFrame();
  const QRect screen = frame->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(frame->geometry().topLeft())) << "the window starts on the screen";
  EXPECT_GT(frame->width(), 480) << "larger than the old fixed first window";
  EXPECT_EQ(frame->GetActiveForm()->GetFormId(), "0401060");
  EXPECT_LE(frame->GetActiveForm()->Zoom(), 1.0 + 1e-9) << "at most the form's own size";
  const FormPage* page = ActivePage(*frame);
  ASSERT_NE(page, nullptr);
  if (page->viewport()->rect().contains(page->Form()->geometry())) {
    ExpectFormWholeAndCentred(*frame);
  } else {
    // A screen too small for the form at its smallest: the window reaches the screen's
    // edges in the direction that is short, but for the room left for its frame.
    const int frameRoom = 3 * frame->fontMetrics().height();
    EXPECT_TRUE(frame->width() >= screen.width() - frameRoom || frame->height() >= screen.height() - frameRoom)
        << frame->width() << "x" << frame->height() << " on " << screen.width() << "x" << screen.height();
    EXPECT_TRUE(page->horizontalScrollBar()->isVisible() || page->verticalScrollBar()->isVisible());
  }
  EXPECT_TRUE(frame->VocabularyBar()->isVisible());
  EXPECT_FALSE(frame->VocabularyBar()->isFloating());
  EXPECT_EQ(frame->dockWidgetArea(frame->VocabularyBar()), Qt::LeftDockWidgetArea);
  EXPECT_EQ(frame->VocabularyBar()->windowTitle(), QStringLiteral("Справочники"));
  EXPECT_EQ(frame->GetFocusedPane(), PaneKind::FormPane) << "the keyboard starts in the form";
}

TEST_F(MainWindowTest, AGrownWindowGrowsTheFormAndKeepsThePanesShare) {
  auto frame = ShowFrame();
  frame->setGeometry(0, 0, 1100, 800);
  QApplication::processEvents();
  const double smallZoom = frame->GetActiveForm()->Zoom();
  const double share = double(frame->VocabularyBar()->width()) / frame->width();
  ExpectFormWholeAndCentred(*frame);
  frame->setGeometry(0, 0, 2000, 1400);
  QApplication::processEvents();
  EXPECT_GT(frame->GetActiveForm()->Zoom(), smallZoom * 1.3) << "the form takes the room it is given";
  ExpectFormWholeAndCentred(*frame);
  EXPECT_NEAR(double(frame->VocabularyBar()->width()) / frame->width(), share, 0.01) << "the pane keeps its share";
  // The other form fits its tab as well.
  ASSERT_TRUE(frame->ActivateFormById("0401060"));
  QApplication::processEvents();
  ExpectFormWholeAndCentred(*frame);
}

TEST_F(MainWindowTest, BelowTheSmallestZoomThePageScrolls) {
  auto frame = ShowFrame();
  frame->setGeometry(0, 0, 300, 250);
  QApplication::processEvents();
  FormPage* page = ActivePage(*frame);
  ASSERT_NE(page, nullptr);
  EXPECT_LE(page->Form()->Zoom(), 1.0 + 1e-9) << "the smallest zoom that holds every text";
  EXPECT_TRUE(page->Form()->ShowsEveryTextWhole());
  EXPECT_TRUE(page->horizontalScrollBar()->isVisible() || page->verticalScrollBar()->isVisible());
}

TEST_F(MainWindowTest, ZoomKeysStepTheFormsAndTheChoiceIsKeptForTheNextStart) {
  {
    auto frame = ShowFrame();
    frame->setGeometry(0, 0, 1400, 1000);
    QApplication::processEvents();
    FormView* form = frame->GetActiveForm();
    const double fitted = form->Zoom();
    frame->GetActiveForm()->Control(1000)->setFocus();
    QTest::keyClick(frame->GetActiveForm()->Control(1000), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(form->Zoom(), NextFormZoomStep(fitted, -1));
    QTest::keyClick(frame->GetActiveForm()->Control(1000), Qt::Key_Minus, Qt::ControlModifier);
    const double chosen = NextFormZoomStep(NextFormZoomStep(fitted, -1), -1);
    EXPECT_DOUBLE_EQ(form->Zoom(), chosen);
    EXPECT_DOUBLE_EQ(frame->FormById("0401060")->Zoom(), chosen) << "both forms take the zoom";
    EXPECT_EQ(GuiValue("FormZoom"), StoredZoomText(chosen));
    QTest::keyClick(frame->GetActiveForm()->Control(1000), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(form->Zoom(), NextFormZoomStep(chosen, +1));
    QTest::keyClick(frame->GetActiveForm()->Control(1000), Qt::Key_Minus, Qt::ControlModifier);
    frame->close();
  }
  {
    auto frame = ShowFrame();
    QApplication::processEvents();
    const double kept = *ParseStoredZoom(GuiValue("FormZoom"));
    EXPECT_DOUBLE_EQ(frame->GetActiveForm()->Zoom(), kept) << "the chosen zoom, whatever the window";
    QTest::keyClick(frame->GetActiveForm()->Control(1000), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(GuiValue("FormZoom"), "0");
    ExpectFormWholeAndCentred(*frame);
    frame->close();
  }
}

// A stored window lays each form out when its tab is first shown: the form of the tab not
// in front at the start is laid out at its own page's size, at the fitting and a chosen zoom.
TEST_F(MainWindowTest, WithAStoredWindowEachFormIsLaidOutAtItsPageWhenItsTabIsShown) {
  for (const std::string zoomText : {"0", "120"}) {
    SettingsFile gui(SettingsFilePath(folders_.places), "GUI");
    gui.Write("MainWndPosLeft", "30");
    gui.Write("MainWndPosTop", "40");
    gui.Write("MainWndPosRight", "1230");
    gui.Write("MainWndPosBottom", "940");
    gui.Write("FormZoom", zoomText);
    auto frame = ShowFrame();
    QApplication::processEvents();
    const std::optional<double> chosen = ParseStoredZoom(zoomText);
    for (const std::string_view formId : {"0401061", "0401060"}) {
      ASSERT_TRUE(frame->ActivateFormById(formId));
      QApplication::processEvents();
      SCOPED_TRACE(std::string(formId) + " at zoom " + zoomText);
      ExpectFormWholeAndCentred(*frame);
      if (chosen) EXPECT_DOUBLE_EQ(frame->GetActiveForm()->Zoom(), *chosen);
    }
    EXPECT_EQ(frame->geometry().size(), QSize(1200, 900)) << "the stored size, not one from the forms";
    frame->close();
  }
}

TEST_F(MainWindowTest, TheLayoutIsWrittenAtCloseAndTakenAsStoredAtTheNextStart) {
  {
    auto frame = ShowFrame();
    frame->setGeometry(70, 60, 900, 700);
    ASSERT_TRUE(frame->ActivateFormById("0401060"));
    frame->close();
  }
  EXPECT_EQ(GuiValue("MainWndPosLeft"), "70");
  EXPECT_EQ(GuiValue("MainWndPosTop"), "60");
  EXPECT_EQ(GuiValue("MainWndPosRight"), "970");
  EXPECT_EQ(GuiValue("MainWndPosBottom"), "760");
  EXPECT_EQ(GuiValue("MainFrameMaximized"), "0");
  EXPECT_EQ(GuiValue("VocabularyBarVisible"), "1");
  EXPECT_EQ(GuiValue("ActiveFormPane"), "0401060");
  EXPECT_NE(SettingsFile(SettingsFilePath(folders_.places), "Voc_Wnd").Get("Width_Значение"_w, "<none>"),
            "<none>");

  auto frame = ShowFrame();
  EXPECT_EQ(frame->normalGeometry(), QRect(70, 60, 900, 700));
  EXPECT_EQ(frame->GetActiveForm()->GetFormId(), "0401060");
}

TEST_F(MainWindowTest, MaximizedOrMinimizedTheRestoredRectangleIsWritten) {
  struct Case {
    Qt::WindowStates state;
    const char* maximized;
  };
  for (const Case& c : {Case{Qt::WindowMaximized, "1"}, Case{Qt::WindowMinimized, "0"},
                        Case{Qt::WindowMinimized | Qt::WindowMaximized, "0"}}) {
    {
      auto frame = ShowFrame();
      frame->setGeometry(40, 30, 700, 500);
      frame->setWindowState(c.state);
      ASSERT_TRUE(WaitFor([&] { return (frame->windowState() & c.state) == c.state; }));
      frame->close();
    }
    SCOPED_TRACE(c.maximized);
    EXPECT_EQ(GuiValue("MainFrameMaximized"), c.maximized);
    EXPECT_EQ(GuiValue("MainWndPosLeft"), "40");
    EXPECT_EQ(GuiValue("MainWndPosTop"), "30");
    EXPECT_EQ(GuiValue("MainWndPosRight"), "740");
    EXPECT_EQ(GuiValue("MainWndPosBottom"), "530");
  }
}

TEST_F(MainWindowTest, OnlyAnExactFormIdentifierChoosesTheActiveForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"0401061", "0401061"}, {"0401061 ", "0401060"}, {"0401099", "0401060"}, {"", "0401060"}};
  for (const auto& [stored, active] : cases) {
    SettingsFile(SettingsFilePath(folders_.places), "GUI").Write("ActiveFormPane", stored);
    auto frame = ShowFrame();
    EXPECT_EQ(frame->GetActiveForm()->GetFormId(), active) << "stored \"" << stored << "\"";
    frame->setWindowModified(false);
  }
}

TEST_F(MainWindowTest, CancellingTheSavePromptKeepsTheWindowAndTheWrittenLayout) {
  auto frame = ShowFrame();
  frame->setGeometry(50, 50, 800, 600);
  frame->Document().SetModifiedFlag(true);
  OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(GuiValue("MainWndPosRight"), "850");
  frame->Document().SetModifiedFlag(false);
}

TEST_F(MainWindowTest, ThePaneKeepsItsWidthInTheProfile) {
  {
    auto frame = ShowFrame();
    EXPECT_EQ(frame->VocabularyBar()->width(), 200) << "the pane's first width";
    frame->setGeometry(20, 20, 1000, 700);
    frame->resizeDocks({frame->VocabularyBar()}, {300}, Qt::Horizontal);
    EXPECT_TRUE(WaitFor([&] { return frame->VocabularyBar()->width() == 300; }));
    frame->close();
  }
  EXPECT_EQ(folders_.profile.ReadInt("vyr_l.ini-SCBar-136", "sizeVertCX", 0), 300);
  auto frame = ShowFrame();
  EXPECT_TRUE(WaitFor([&] { return frame->VocabularyBar()->width() == 300; }));
}

TEST_F(MainWindowTest, AFloatingPaneKeepsItsSizeWhileHiddenAndAfterDockingAgain) {
  auto frame = ShowFrame();
  QDockWidget* pane = frame->VocabularyBar();
  pane->setFloating(true);
  pane->resize(310, 420);
  ASSERT_TRUE(WaitFor([&] { return pane->size() == QSize(310, 420); }));
  frame->ToggleVocabularyPane();  // hidden: the floating size goes into the profile
  EXPECT_FALSE(pane->isVisible());
  EXPECT_EQ(folders_.profile.ReadInt("vyr_l.ini-SCBar-136", "sizeFloatCX", 0), 310);
  EXPECT_EQ(folders_.profile.ReadInt("vyr_l.ini-SCBar-136", "sizeFloatCY", 0), 420);

  pane->resize(150, 150);
  frame->ToggleVocabularyPane();  // shown again at the size it had
  EXPECT_TRUE(pane->isVisible());
  EXPECT_TRUE(WaitFor([&] { return pane->size() == QSize(310, 420); })) << pane->width() << "x" << pane->height();

  pane->setFloating(false);
  pane->setFloating(true);  // floating again: the kept size, not the docked one
  EXPECT_TRUE(WaitFor([&] { return pane->size() == QSize(310, 420); })) << pane->width() << "x" << pane->height();
}

// --- Focus between the panes ---

TEST_F(MainWindowTest, TheFocusedPaneIsTheFocusedWidgetOrItsDirectParent) {
  auto frame = ShowFrame();
  FormView* form = frame->GetActiveForm();
  form->Control(1000)->setFocus();
  EXPECT_TRUE(WaitFor([&] { return frame->GetFocusedPane() == PaneKind::FormPane; }));

  ASSERT_TRUE(frame->FocusPane(PaneKind::VocabularyPane));
  EXPECT_TRUE(WaitFor([&] { return frame->GetFocusedPane() == PaneKind::VocabularyPane; }));
  EXPECT_FALSE(frame->FocusPane(PaneKind::NoPane));

  // An edit two levels below the form is in no pane.
  auto* holder = new QWidget(form);
  auto* nested = new QLineEdit(holder);
  holder->show();
  nested->setFocus();
  ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(nested->hasFocus()); }));
  EXPECT_EQ(frame->GetFocusedPane(), PaneKind::NoPane);
  EXPECT_EQ(frame->NextPane(), PaneKind::FormPane) << "from nowhere the focus goes into the form";
  delete holder;
}

TEST_F(MainWindowTest, NextPaneEntersTheListOnlyWhileItIsShownAndSelectsItsFirstLine) {
  auto frame = ShowFrame();
  ASSERT_TRUE(frame->ActivateFormById("0401060"));
  FormView* form = frame->GetActiveForm();
  form->Control(1025)->setFocus();  // the status field has a vocabulary
  EXPECT_TRUE(WaitFor([&] { return frame->GetFocusedPane() == PaneKind::FormPane; }));
  VocabularyPane* list = frame->VocabularyList();
  ASSERT_GT(list->topLevelItemCount(), 0);
  list->clearSelection();

  EXPECT_EQ(frame->NextPane(), PaneKind::VocabularyPane);
  ASSERT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->selectedItems().front(), list->topLevelItem(0));
  EXPECT_EQ(frame->PreviousPane(), PaneKind::FormPane);
  EXPECT_TRUE(form->Control(1025)->hasFocus()) << "back in the field that had the focus";

  frame->ToggleVocabularyPane();
  EXPECT_FALSE(frame->VocabularyBar()->isVisible());
  EXPECT_EQ(frame->NextPane(), PaneKind::FormPane);
  frame->SwitchPane();
  EXPECT_EQ(frame->GetFocusedPane(), PaneKind::FormPane);
  frame->ToggleVocabularyPane();
  EXPECT_TRUE(frame->VocabularyBar()->isVisible());
  EXPECT_EQ(frame->dockWidgetArea(frame->VocabularyBar()), Qt::LeftDockWidgetArea);
  EXPECT_EQ(frame->GetFocusedPane(), PaneKind::FormPane);
  frame->SwitchPane();
  EXPECT_EQ(frame->GetFocusedPane(), PaneKind::VocabularyPane);
}

// --- Check and print ---

std::filesystem::path SampleOrder() {
  return std::filesystem::path(VYR_TEST_DATA_DIR) / ".." / "resources" / "samples" / "payment-order.kyd";
}

// The sample payment order with some fields replaced, written to `file`.
void WriteOrder(const std::filesystem::path& file, const FieldMap& changes) {
  auto content = LoadDocumentFile(SampleOrder(), nullptr);
  ASSERT_TRUE(content.has_value());
  for (const auto& [code, value] : changes) content->fields[code] = value;
  ASSERT_TRUE(SaveDocumentFile(file, content->formId, content->fields, nullptr));
}

class PrintAndCheckTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // The sample order is dated 16.02.2026: it is checked on the day after.
    SetCurrentTimeForTesting(LocalNoon(17, 2, 2026));
    frame_ = ShowFrame();
    frame_->SetPrinterChooser([this](QPrinter& printer, QWidget*, bool& preview) {
      ++printerRequests_;
      shownCopies_ = printer.copyCount();
      if (cancelPrinter_) return false;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString((folder_ / pdfName_).string()));
      if (chosenCopies_ > 0) printer.setCopyCount(chosenCopies_);
      preview = previewPressed_;
      return true;
    });
  }
  void TearDown() override {
    frame_->Document().SetModifiedFlag(false);
    SetCurrentTimeForTesting(std::nullopt);
  }

  void Open(const FieldMap& changes) {
    const auto file = folder_ / "order.kyd";
    WriteOrder(file, changes);
    ASSERT_TRUE(frame_->Document().OnOpenDocument(file));
  }

  std::filesystem::path HistoryCopy() const {
    return folders_.places.ProgramFolder() / "hist" / HistoryDayName(CurrentTime()) /
           "Платежное поручение 315.kyd";
  }

  std::unique_ptr<MainWindow> frame_;
  int printerRequests_ = 0;
  int shownCopies_ = 0;   // the copies the dialog was opened with
  int chosenCopies_ = 0;  // the copies the user sets in it; 0: left as shown
  bool previewPressed_ = false;
  bool cancelPrinter_ = false;
  std::string pdfName_ = "first.pdf";
};

// The box is wide enough for its whole title in the title bar.
TEST_F(PrintAndCheckTest, ACorrectDocumentIsConfirmedByTheCheck) {
  Open({});
  QString caption, text;
  int width = 0, titleWidth = 0;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    caption = box->windowTitle();
    text = box->text();
    width = box->width();
    titleWidth = TitleBarWidth(caption, box->font());
    box->accept();
  });
  frame_->CheckActiveDocument();
  EXPECT_EQ(caption, QStringLiteral("Корректность заполнения"));
  EXPECT_EQ(text, QStringLiteral("Документ заполнен правильно"));
  EXPECT_GE(width, titleWidth);
  EXPECT_GT(titleWidth, QFontMetrics(QApplication::font()).horizontalAdvance(caption)) << "room for the buttons too";
}

TEST_F(PrintAndCheckTest, TheCheckListsEveryFaultOnALineAfterCompletingTheTaxFields) {
  // A status with an empty OKATO code: the check completes it with "0" first.
  Open({{"SSTATUS", "08"}, {"CODOKATO", ""}, {"PLAT_INN", "12"}, {"DOC_DATE", "31.02.2026"}});
  QString shown;
  OnNextModal<WarningDialog>([&](WarningDialog* dialog) {
    shown = dialog->findChild<QPlainTextEdit*>()->toPlainText();
    dialog->reject();
  });
  frame_->CheckActiveDocument();
  EXPECT_EQ(shown, QStringLiteral("Некорректная Дата платежа\nНеверный формат ИНН Плательщика\n"));
  EXPECT_EQ(frame_->GetActiveForm()->ControlText(1027), "0") << "the tax fields were completed";
}

// A 25-character УИН with letters only warns: the check lists it after the faults, marked;
// printing asks nothing about it.
TEST_F(PrintAndCheckTest, TheCheckListsWarningsAfterTheFaultsAndPrintingAsksOnlyAboutFaults) {
  Open({{"CODE", W("424330352486400000000ЛС12")}, {"PLAT_INN", "12"}});
  QString shown;
  OnNextModal<WarningDialog>([&](WarningDialog* dialog) {
    shown = dialog->findChild<QPlainTextEdit*>()->toPlainText();
    dialog->reject();
  });
  frame_->CheckActiveDocument();
  EXPECT_EQ(shown, QStringLiteral("Неверный формат ИНН Плательщика\nЗамечание: УИН в поле Код содержит буквы: "
                                  "424330352486400000000ЛС12 (часть банков не принимает)\n"));

  frame_->GetActiveForm()->SetControlText(1003, "7701234560");
  shown.clear();
  OnNextModal<WarningDialog>([&](WarningDialog* dialog) {
    shown = dialog->findChild<QPlainTextEdit*>()->toPlainText();
    dialog->reject();
  });
  frame_->CheckActiveDocument();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Замечание: "))) << qPrintable(shown);

  const QPointer<QTimer> unexpected = OnNextModal<WarningDialog>([&](WarningDialog* dialog) {
    ADD_FAILURE() << "printing asked about a warning";
    dialog->reject();
  });
  frame_->PrintActiveDocument();
  delete unexpected.data();
  EXPECT_EQ(PdfPages(folder_ / "first.pdf"), 4);
  EXPECT_TRUE(std::filesystem::exists(HistoryCopy()));
}

TEST_F(PrintAndCheckTest, PrintingAsksForThePrinterOnceAndLeavesAHistoryCopy) {
  Open({});
  frame_->PrintActiveDocument();
  EXPECT_EQ(printerRequests_, 1);
  EXPECT_EQ(PdfPages(folder_ / "first.pdf"), 4) << "four copies unless the settings say otherwise";
  EXPECT_TRUE(std::filesystem::exists(HistoryCopy()));

  folders_.profile.WriteInt("040106X", "nCopyes", 2);
  frame_->PrintActiveDocument();
  EXPECT_EQ(printerRequests_, 1) << "the kept printer is used without asking";
  EXPECT_EQ(PdfPages(folder_ / "first.pdf"), 4) << "the earlier printout is kept";
  EXPECT_EQ(PdfPages(folder_ / "first (2).pdf"), 2);
}

TEST_F(PrintAndCheckTest, ThePrinterDialogsCopiesAreTheSettingsCopies) {
  Open({});
  chosenCopies_ = 2;
  frame_->PrintActiveDocument();
  EXPECT_EQ(shownCopies_, 4) << "the dialog opens with the settings' number";
  EXPECT_EQ(folders_.profile.ReadInt("040106X", "nCopyes", 0), 2) << "the number chosen there is the settings' number";
  EXPECT_EQ(PdfPages(folder_ / "first.pdf"), 2);
  ASSERT_NE(frame_->KeptPrinter(), nullptr);
  EXPECT_EQ(frame_->KeptPrinter()->copyCount(), 1) << "the copies are pages, not the printer's repeats";

  folders_.profile.WriteInt("040106X", "nCopyes", 3);
  chosenCopies_ = 0;
  ASSERT_TRUE(frame_->ChoosePrinter());
  EXPECT_EQ(shownCopies_, 3) << "a number changed in the settings is shown the next time";
}

TEST_F(PrintAndCheckTest, ThePreviewShowsEveryCopyAndPrintsNothingByItself) {
  Open({});
  int pages = -1;
  OnNextModal<QPrintPreviewDialog>([&pages](QPrintPreviewDialog* dialog) {
    pages = dialog->findChild<QPrintPreviewWidget*>()->pageCount();
    dialog->reject();
  });
  frame_->PreviewActiveDocument();
  EXPECT_EQ(pages, 4);
  EXPECT_EQ(printerRequests_, 0) << "no printer is asked for";
  EXPECT_FALSE(std::filesystem::exists(HistoryCopy()));

  // From the print dialog's preview button: the preview, and no printout.
  previewPressed_ = true;
  pages = -1;
  OnNextModal<QPrintPreviewDialog>([&pages](QPrintPreviewDialog* dialog) {
    pages = dialog->findChild<QPrintPreviewWidget*>()->pageCount();
    dialog->reject();
  });
  frame_->PrintActiveDocument();
  EXPECT_EQ(pages, 4);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "first.pdf"));
  EXPECT_FALSE(std::filesystem::exists(HistoryCopy()));
}

TEST_F(PrintAndCheckTest, ThePreviewsPrintButtonPrintsAsThePrintCommand) {
  Open({});
  folders_.profile.WriteInt("040106X", "nCopyes", 1);
  OnNextModal<QPrintPreviewDialog>([](QPrintPreviewDialog* dialog) {
    for (QAction* action : dialog->findChildren<QAction*>())
      if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print")) {
        action->trigger();
        return;
      }
    dialog->reject();
  });
  frame_->PreviewActiveDocument();
  EXPECT_EQ(printerRequests_, 1);
  EXPECT_EQ(PdfPages(folder_ / "first.pdf"), 1);
  EXPECT_TRUE(std::filesystem::exists(HistoryCopy())) << "printed with its history copy";
}

TEST_F(MainWindowTest, ThePrintDialogOffersThePreviewAndShowsTheSettingsCopies) {
  folders_.profile.WriteInt("040106X", "nCopyes", 3);
  auto frame = ShowFrame();
  int copies = -1;
  bool previewButton = false;
  OnNextModal<QPrintDialog>([&](QPrintDialog* dialog) {
    for (QSpinBox* box : dialog->findChildren<QSpinBox*>())
      if (box->objectName() == QStringLiteral("copies")) copies = box->value();
    previewButton = dialog->findChild<QPushButton*>(QStringLiteral("previewButton")) != nullptr;
    dialog->reject();
  });
  EXPECT_FALSE(frame->ChoosePrinter());
  EXPECT_EQ(copies, 3);
  EXPECT_TRUE(previewButton);
  EXPECT_EQ(frame->KeptPrinter(), nullptr);
}

TEST_F(PrintAndCheckTest, APrintFileThatCannotBeWrittenIsReportedWithItsReasonAndNothingChanges) {
  struct Case {
    const char* what;
    std::string pdfName;
    std::function<void()> arrange;
    const char* reason;
  };
  const Case cases[] = {
      {"the document itself", "order.kyd", [] {}, "это тот же файл, что и исходный"},
      {"a FIFO", "fifo.pdf", [this] { ASSERT_EQ(::mkfifo((folder_ / "fifo.pdf").c_str(), 0666), 0); },
       "это не обычный файл, а устройство, канал или сокет"},
      {"a read-only earlier print", "kept.pdf",
       [this] {
         WriteBytes(folder_ / "kept.pdf", "an earlier print");
         std::filesystem::permissions(folder_ / "kept.pdf", std::filesystem::perms::owner_read);
       },
       "файл защищен от записи"},
      {"a vanished folder", "gone/out.pdf", [] {}, "файл или папка не найдены"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open({});
    frame_->Document().SetModifiedFlag(true);
    const std::string documentBytes = ReadBytes(folder_ / "order.kyd");
    c.arrange();
    const bool regular = std::filesystem::is_regular_file(folder_ / c.pdfName);
    const std::string before = regular ? ReadBytes(folder_ / c.pdfName) : "";
    pdfName_ = c.pdfName;
    ASSERT_TRUE(frame_->ChoosePrinter());
    QString reported;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
      reported = box->text();
      box->accept();
    });
    frame_->PrintActiveDocument();
    EXPECT_TRUE(reported.contains(QString::fromUtf8(c.reason))) << reported.toStdString();
    EXPECT_FALSE(reported.contains(QStringLiteral("QPdf"))) << reported.toStdString();
    EXPECT_EQ(ReadBytes(folder_ / "order.kyd"), documentBytes);
    if (regular) {
      EXPECT_EQ(ReadBytes(folder_ / c.pdfName), before);
    }
    EXPECT_TRUE(frame_->Document().IsModified());
  }
}

TEST_F(PrintAndCheckTest, AFileChosenInThePrinterDialogIsWrittenAsChosen) {
  Open({});
  ASSERT_FALSE(ReplaceFileContents(folder_ / "first.pdf", "an older file the user chose to replace"));
  ASSERT_TRUE(frame_->ChoosePrinter());
  frame_->PrintActiveDocument();
  EXPECT_EQ(printerRequests_, 1);
  EXPECT_EQ(PdfPages(folder_ / "first.pdf"), 4);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "first (2).pdf"));
}

TEST_F(PrintAndCheckTest, CancellingThePrinterPrintsNothingAndAsksAgainNextTime) {
  Open({});
  cancelPrinter_ = true;
  frame_->PrintActiveDocument();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "first.pdf"));
  EXPECT_FALSE(std::filesystem::exists(HistoryCopy()));
  EXPECT_EQ(frame_->KeptPrinter(), nullptr);

  cancelPrinter_ = false;
  frame_->PrintActiveDocument();
  EXPECT_EQ(printerRequests_, 2);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "first.pdf"));

  // The printer settings command cancelled keeps the printer chosen before.
  QPrinter* kept = frame_->KeptPrinter();
  cancelPrinter_ = true;
  EXPECT_FALSE(frame_->ChoosePrinter());
  EXPECT_EQ(frame_->KeptPrinter(), kept);
}

TEST_F(PrintAndCheckTest, AFaultyDocumentPrintsOnlyAfterContinue) {
  Open({{"SSTATUS", "01"}, {"CODOKATO", ""}});
  QString shown;
  OnNextModal<WarningDialog>([&](WarningDialog* dialog) { dialog->reject(); });
  frame_->PrintActiveDocument();
  EXPECT_EQ(printerRequests_, 0);
  EXPECT_FALSE(std::filesystem::exists(HistoryCopy()));

  OnNextModal<WarningDialog>([&](WarningDialog* dialog) {
    shown = dialog->findChild<QPlainTextEdit*>()->toPlainText();
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("Продолжить")) button->click();
  });
  frame_->PrintActiveDocument();
  // Printing checks before completing the tax fields, so the status rule complains.
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Если поле статус заполнено"))) << qPrintable(shown);
  EXPECT_EQ(PdfPages(folder_ / "first.pdf"), 4);
  const auto copy = LoadDocumentFile(HistoryCopy(), nullptr);
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(FieldValue(copy->fields, "CODOKATO"), "0") << "completed after the check, before printing";
}

// --- The document's commands ---

TEST_F(MainWindowTest, AChangeIsOfferedForSavingBeforeNewReplacesIt) {
  auto frame = ShowFrame();
  PaymentDocument& document = frame->Document();
  FormView* form = frame->GetActiveForm();
  auto* number = qobject_cast<QLineEdit*>(form->Control(1000));
  number->setFocus();
  QTest::keyClicks(number, "77");
  EXPECT_TRUE(document.IsModified());
  EXPECT_TRUE(frame->isWindowModified());

  OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
  EXPECT_FALSE(document.DoFileNew());
  EXPECT_EQ(form->ControlText(1000), "77") << "cancel keeps the document";

  const auto file = folder_ / "saved.kyd";
  document.SetFileChooser([&](QWidget*, bool save) { return save ? FromFilePath(file) : QString(); });
  OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Save)->click(); });
  EXPECT_TRUE(document.DoFileNew());
  const auto saved = LoadDocumentFile(file, nullptr);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(FieldValue(saved->fields, "NDOC"), "77");
  EXPECT_FALSE(document.IsModified());
  EXPECT_TRUE(document.GetPathName().empty()) << "New forgets the file";
  EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Без имени")));
}

TEST_F(MainWindowTest, AFileThatCannotBeWrittenIsReportedAndTheDocumentStaysAsItWas) {
  auto frame = ShowFrame();
  PaymentDocument& document = frame->Document();
  const auto first = folder_ / "first.kyd";
  ASSERT_TRUE(document.OnSaveDocument(first));
  document.SetModifiedFlag(true);

  QString reported;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    reported = box->text();
    box->accept();
  });
  EXPECT_FALSE(document.OnSaveDocument(folder_ / "no such folder" / "x.kyd"));
  EXPECT_FALSE(reported.isEmpty());
  EXPECT_EQ(document.GetPathName(), first);
  EXPECT_TRUE(document.IsModified());
  document.SetModifiedFlag(false);
}

TEST_F(MainWindowTest, ASaveOverSomethingThatIsNotAWritableFileShowsTheReasonAndLosesNothing) {
  struct Case {
    const char* what;
    std::string name;
    std::function<void(const std::filesystem::path&)> arrange;
    const char* reason;
  };
  const Case cases[] = {
      {"read-only file", "ro.kyd",
       [](const std::filesystem::path& file) {
         WriteBytes(file, "an older document");
         std::filesystem::permissions(file, std::filesystem::perms::owner_read);
       },
       "файл защищен от записи"},
      {"FIFO", "fifo.kyd", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0); },
       "это не обычный файл, а устройство, канал или сокет"},
      {"folder", "dir.kyd", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
       "это папка, а не файл"},
      {"vanished folder", "gone/x.kyd",
       [this](const std::filesystem::path&) {
         std::filesystem::create_directory(folder_ / "gone");
         std::filesystem::remove(folder_ / "gone");
       },
       "файл или папка не найдены"},
  };
  auto frame = ShowFrame();
  PaymentDocument& document = frame->Document();
  const auto first = folder_ / "first.kyd";
  ASSERT_TRUE(document.OnSaveDocument(first));
  const std::string saved = ReadBytes(first);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto target = folder_ / c.name;
    c.arrange(target);
    const bool regular = std::filesystem::is_regular_file(target);
    const std::string before = regular ? ReadBytes(target) : "";
    document.SetModifiedFlag(true);
    QString reported;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
      reported = box->text();
      box->accept();
    });
    EXPECT_FALSE(document.OnSaveDocument(target));
    EXPECT_TRUE(reported.contains(QString::fromUtf8(c.reason))) << reported.toStdString();
    EXPECT_EQ(document.GetPathName(), first);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(ReadBytes(first), saved);
    if (regular) {
      EXPECT_EQ(ReadBytes(target), before);
    }
  }
  document.SetModifiedFlag(false);
}

TEST_F(MainWindowTest, AnInstalledProgramKeepsItsHistoryAndVocabulariesUnderTheUsersDataFolder) {
  namespace fs = std::filesystem;
  // PREFIX/bin/vyr with its shipped data in PREFIX/share/vyr; nothing may be written there.
  const fs::path prefix = folder_ / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "vyr");
  fs::copy(folders_.places.ProgramFolder() / "voc", prefix / "share" / "vyr" / "voc", fs::copy_options::recursive);
  for (const char* form : {"0401060.kym", "0401061.kym"})
    fs::copy_file(folders_.places.ProgramFolder() / form, prefix / "share" / "vyr" / form);
  const ScopedEnvironment data("XDG_DATA_HOME", (folder_ / "data").string());
  const ScopedEnvironment home("VYR_HOME", std::nullopt);
  // The program's start for an installed layout: the user's data folder laid out and made
  // the program folder.
  folders_.places = DataPlaces::AtStart(prefix / "bin");
  ASSERT_TRUE(folders_.places.IsInstalledLayout());
  ASSERT_EQ(folders_.places.ProgramFolder(), folder_ / "data" / "vyr");
  const auto listing = [&prefix] {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  {
    auto frame = ShowFrame();
    EXPECT_GT(frame->Vocabularies().Size(), 0u);
    EXPECT_TRUE(frame->Document().OnSaveDocument(folder_ / "saved.kyd"));
    frame->close();
  }
  const fs::path day = folder_ / "data" / "vyr" / "hist" / HistoryDayName(CurrentTime());
  EXPECT_TRUE(fs::is_directory(day)) << day;
  EXPECT_FALSE(fs::is_empty(day));
  EXPECT_TRUE(fs::is_directory(folder_ / "data" / "vyr" / "voc"));
  EXPECT_EQ(listing(), before);
}

TEST_F(MainWindowTest, AHistoryCopyThatFailsIsReportedAndTheSaveGoesOn) {
  auto frame = ShowFrame();
  // A file where the history folder should be.
  ASSERT_FALSE(ReplaceFileContents(folders_.places.ProgramFolder() / "hist", "not a folder"));
  int reports = 0;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    ++reports;
    box->accept();
  });
  EXPECT_TRUE(frame->Document().OnSaveDocument(folder_ / "saved.kyd"));
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "saved.kyd"));
}

// A document of the payment order on disk, opened in the window.
class OpenDocumentTest : public MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SaveDocumentFile(file_, "0401060", FieldMap{{"NDOC", "77"}, {"XTRA", "kept"}}, nullptr));
    frame_ = ShowFrame();
    ASSERT_TRUE(frame_->Document().OnOpenDocument(file_));
  }
  void TearDown() override { frame_->Document().SetModifiedFlag(false); }

  std::string SavedBytes() const {
    std::error_code error;
    return ReadWholeFile(file_, error).value_or("<unreadable>");
  }

  std::filesystem::path file_ = folder_ / "order.kyd";
  std::unique_ptr<MainWindow> frame_;
};

TEST_F(OpenDocumentTest, AFileKeepsItsFormWhenAnotherFormIsShownAtSave) {
  const std::string before = SavedBytes();
  ASSERT_TRUE(frame_->ActivateFormById("0401061"));
  int asked = 0;
  frame_->Document().SetFileChooser([&](QWidget*, bool save) {
    asked += save ? 1 : 0;
    return QString();  // the user cancels the new name
  });
  EXPECT_FALSE(frame_->Document().DoFileSave());
  EXPECT_EQ(asked, 1) << "the other form is saved under a name of its own";
  EXPECT_EQ(SavedBytes(), before);
}

TEST_F(OpenDocumentTest, TheSavePromptShowsAndSavesTheFormThatHoldsTheChanges) {
  frame_->GetActiveForm()->SetControlText(1000, "78");
  frame_->GetActiveForm()->SetModified(true);
  ASSERT_TRUE(frame_->Document().IsModified());
  ASSERT_TRUE(frame_->ActivateFormById("0401061"));
  QString shownForm;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    shownForm = ToQString(frame_->GetActiveForm()->GetFormId());
    box->button(QMessageBox::Save)->click();
  });
  EXPECT_TRUE(frame_->Document().DoFileNew());
  EXPECT_EQ(shownForm, QStringLiteral("0401060"));
  const auto saved = LoadDocumentFile(file_, nullptr);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->formId, "0401060");
  EXPECT_EQ(FieldValue(saved->fields, "NDOC"), "78");
}

TEST_F(OpenDocumentTest, SaveAsAsksBeforeReplacingTheFileItsExtensionNames) {
  const std::string before = SavedBytes();
  frame_->Document().SetFileChooser([&](QWidget*, bool) { return FromFilePath(folder_ / "order"); });
  QString question;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    question = box->text();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_FALSE(frame_->Document().DoFileSaveAs());
  EXPECT_TRUE(question.contains(QStringLiteral("уже существует"))) << qPrintable(question);
  EXPECT_EQ(SavedBytes(), before);
}

TEST_F(OpenDocumentTest, OpenAsksAboutTheChangesOnlyOnceAFileIsChosen) {
  frame_->Document().SetModifiedFlag(true);
  frame_->Document().SetFileChooser([](QWidget*, bool) { return QString(); });
  int prompts = 0;
  QTimer* watch = OnNextModal<QMessageBox>([&](QMessageBox* box) {
    ++prompts;
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_FALSE(frame_->Document().DoFileOpen());
  delete watch;
  EXPECT_EQ(prompts, 0);
  EXPECT_TRUE(frame_->Document().IsModified());
}

TEST_F(OpenDocumentTest, AFileOfNoFormFillsTheShownFormAndUnknownCodesComeBack) {
  const auto other = folder_ / "other.kyd";
  ASSERT_TRUE(SaveDocumentFile(other, "0409999", FieldMap{{"SUM_NUMB", "5-00"}}, nullptr));
  ASSERT_TRUE(frame_->Document().OnOpenDocument(other));
  EXPECT_EQ(frame_->GetActiveForm()->GetFormId(), "0401060") << "the tab stays";
  EXPECT_EQ(frame_->GetActiveForm()->ControlText(1000), "77") << "a field the file lacks keeps what is shown";

  ASSERT_TRUE(frame_->Document().OnSaveDocument(other));
  const auto saved = LoadDocumentFile(other, nullptr);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->formId, "0401060");
  EXPECT_EQ(FieldValue(saved->fields, "XTRA"), "kept") << "a code no control shows is saved again";
  EXPECT_EQ(FieldValue(saved->fields, "NDOC"), "77");
}

TEST_F(MainWindowTest, TheHistoryCopyOfASaveHoldsWhatTheFileHolds) {
  const auto file = folder_ / "order.kyd";
  WriteOrder(file, {{"SSTATUS", "01"}, {"CODOKATO", ""}});
  auto frame = ShowFrame();
  ASSERT_TRUE(frame->Document().OnOpenDocument(file));
  ASSERT_TRUE(frame->Document().OnSaveDocument(file));
  const auto saved = LoadDocumentFile(file, nullptr);
  const auto copy =
      LoadDocumentFile(folders_.places.ProgramFolder() / "hist" / HistoryDayName(CurrentTime()) /
                           "Платежное поручение 315.kyd",
                       nullptr);
  ASSERT_TRUE(saved.has_value());
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(FieldValue(saved->fields, "CODOKATO"), "0");
  EXPECT_EQ(copy->fields, saved->fields);
}

// --- The vocabulary pane ---

TEST_F(MainWindowTest, OnlyAnEnterPressedInThePaneChoosesItsLine) {
  auto frame = ShowFrame();
  ASSERT_TRUE(frame->ActivateFormById("0401060"));
  FormView* form = frame->GetActiveForm();
  form->Control(1025)->setFocus();
  ASSERT_TRUE(WaitFor([&] { return form->Control(1025)->hasFocus(); }));
  VocabularyPane* list = frame->VocabularyList();
  ASSERT_TRUE(frame->FocusPane(PaneKind::VocabularyPane));
  ASSERT_EQ(list->selectedItems().size(), 1);

  // The release of an Enter that closed a dialog opened from the list.
  QTest::keyRelease(list, Qt::Key_Return);
  EXPECT_EQ(form->ControlText(1025), "");
  EXPECT_EQ(frame->GetFocusedPane(), PaneKind::VocabularyPane);

  const QString first = list->topLevelItem(0)->text(0);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(ToQString(form->ControlText(1025)), first);
}

TEST(VocabularyPane, ShowsValuesAndCommentsAndAnEmptyTableShowsNone) {
  VocabularyTable twoColumns, oneColumn, noColumns;
  twoColumns.Parse("Статус\r\nЗначение\tКомментарий\r\n01\tНалогоплательщик\r\n"_w);
  oneColumn.Parse("Тип\r\nЗначение\r\nПЕ\r\n"_w);
  noColumns.Parse("Пусто\r\n"_w);

  VocabularyPane list;
  ASSERT_TRUE(list.SetVocabulary(&twoColumns));
  ASSERT_EQ(list.topLevelItemCount(), 1);
  EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("Налогоплательщик"));
  list.topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(list.SetVocabulary(&twoColumns));
  EXPECT_TRUE(list.topLevelItem(0)->isSelected()) << "the same table again keeps the selection";

  ASSERT_TRUE(list.SetVocabulary(&oneColumn));
  EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("ПЕ"));
  EXPECT_EQ(list.topLevelItem(0)->text(1), QString());

  EXPECT_FALSE(list.SetVocabulary(&noColumns));
  EXPECT_EQ(list.topLevelItemCount(), 0);
  EXPECT_EQ(list.GetVocabulary(), nullptr);
  EXPECT_TRUE(list.SetVocabulary(&oneColumn)) << "the earlier table fills the list again";
  EXPECT_EQ(list.topLevelItemCount(), 1);
}

// --- Status bar ---

TEST(LockIndicators, ALockIsOnWhenAnyKeyboardLedOfItIsLit) {
  TemporaryFolder leds;
  auto led = [&](const char* name, const char* brightness) {
    std::filesystem::create_directories(leds / name);
    ASSERT_FALSE(ReplaceFileContents(leds / name / "brightness", brightness));
  };
  led("input3::capslock", "0\n");
  led("input7::capslock", "1\n");
  led("input3::numlock", "0\n");
  led("phy0-led", "1\n");
  EXPECT_EQ(ReadLockLed(leds.Path(), LockKey::Caps), std::optional<bool>(true));
  EXPECT_EQ(ReadLockLed(leds.Path(), LockKey::Num), std::optional<bool>(false));
  EXPECT_EQ(ReadLockLed(leds.Path(), LockKey::Scroll), std::nullopt);
  EXPECT_EQ(ReadLockLed(leds / "missing", LockKey::Caps), std::nullopt);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TemporaryFolder config;
  ScopedEnvironment configHome("XDG_CONFIG_HOME", config.Path().string());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

namespace {

std::filesystem::path SampleRequest() {
  return std::filesystem::path(VYR_TEST_DATA_DIR) / ".." / "resources" / "samples" / "payment-request.kyd";
}

// The window on the day after the shipped request was made, with the sample bank
// directory in the home folder, as a user has it.
class TodaysRulesInTheWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_ / "voc");
    std::filesystem::copy_file(std::filesystem::path(VYR_PROGRAM_DIR) / "voc" / "bnkseek.dbf",
                               folder_ / "voc" / "bnkseek.dbf");
    SetCurrentTimeForTesting(LocalNoon(3, 3, 2026));
    frame_ = ShowFrame();
  }
  void TearDown() override {
    frame_->Document().SetModifiedFlag(false);
    SetCurrentTimeForTesting(std::nullopt);
  }

  std::unique_ptr<MainWindow> frame_;
};

TEST_F(TodaysRulesInTheWindowTest, TheShippedRequestGetsTheSameVerdictAsOnTheCommandLine) {
  std::ostringstream out, errors;
  const BankDirectory directory = LoadProgramBankDirectory(folders_.places);
  const auto rules = ReadProgramSingleTaxPaymentRules(folders_.places);
  EXPECT_EQ(RunCheckCommand(SampleRequest(), {directory, rules ? &*rules : nullptr}, out, errors), kExitCorrect) << out.str() << errors.str();

  ASSERT_TRUE(frame_->Document().OnOpenDocument(SampleRequest()));
  QString text;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    box->accept();
  });
  frame_->CheckActiveDocument();
  EXPECT_EQ(text, QStringLiteral("Документ заполнен правильно"));
}

TEST_F(TodaysRulesInTheWindowTest, TheSingleTaxPaymentCommandFillsANewPaymentOrder) {
  QAction* command = frame_->Commands().Action(32830);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
  command->trigger();
  FormView* form = frame_->GetActiveForm();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->GetFormId(), "0401060");
  form->UpdateFields(true);
  const auto value = [&](std::string_view code) { return U(FieldValue(form->Store(), code)); };
  EXPECT_EQ(value("CODBCLAS"), "18201061201010000510");
  EXPECT_EQ(value("SSTATUS"), "01");
  EXPECT_EQ(value("OCHER"), "5");
  EXPECT_EQ(value("POLU_INN"), "7727406020");
  EXPECT_EQ(value("POLU_KPP"), "770701001");
  EXPECT_EQ(value("POLU_ACC"), "03100643000000018500");
  EXPECT_EQ(value("BPOL_BIC"), "017003983");
  EXPECT_EQ(value("BPOL_ACC"), "40102810445370000059");
  EXPECT_EQ(value("NDS"), "Единый налоговый платёж");
  for (const char* zero : {"PLAT_KPP", "CODOKATO", "NALPLAT", "NALPER", "NDNAL", "DDNAL", "CODE"})
    EXPECT_EQ(value(zero), "0") << zero;
  // The payee's bank is named from the directory.
  EXPECT_EQ(value("BPOL_NAME"), "ОКЦ № 7 ГУ БАНКА РОССИИ ПО ЦФО//УФК ПО ТУЛЬСКОЙ ОБЛАСТИ Г. ТУЛА");
  EXPECT_FALSE(value("NDOC").empty()) << "numbered as a new document";
  EXPECT_TRUE(frame_->Document().IsModified());
  EXPECT_TRUE(WaitFor([form] { return form->Control(1008)->hasFocus(); })) << "the sum is what is left to type";
}

}  // namespace

namespace {

TEST_F(TodaysRulesInTheWindowTest, ASavedSuppliersNameBringsItsWholeBlockBackOnTheNextNewOrder) {
  ASSERT_TRUE(frame_->ActivateFormById("0401060"));
  ASSERT_TRUE(frame_->Document().OnOpenDocument(SampleOrder()));
  ASSERT_TRUE(frame_->Document().OnSaveDocument(folder_ / "rent.kyd"));

  frame_->Document().OnNewDocument();
  FormView* form = frame_->GetActiveForm();
  ASSERT_EQ(form->GetFormId(), "0401060");
  auto* name = qobject_cast<QPlainTextEdit*>(form->Control(1012));
  ASSERT_NE(name, nullptr);
  name->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(WaitFor([name] { return name->hasFocus(); }));
  name->insertPlainText(QStringLiteral("деп"));  // the start of a word inside the name

  auto* completer = form->findChild<CounterpartyCompleter*>();
  ASSERT_NE(completer, nullptr);
  ASSERT_TRUE(WaitFor([completer] { return completer->Completer()->popup()->isVisible(); }));
  ASSERT_EQ(completer->Offered().size(), 1u);
  // The user goes down into the list and takes the offer.
  QAbstractItemView* popup = completer->Completer()->popup();
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([popup] { return !popup->isVisible(); }));

  form->UpdateFields(true);
  const auto value = [&](std::string_view code) { return U(FieldValue(form->Store(), code)); };
  EXPECT_EQ(value("POLU_INN"), "7705031674");
  EXPECT_EQ(value("POLU_KPP"), "770301001");
  EXPECT_EQ(value("POLU_ACC"), "03100643000000017300");
  EXPECT_EQ(value("BPOL_BIC"), "004525988");
  EXPECT_EQ(value("BPOL_ACC"), "40102810545370000003");
  EXPECT_NE(value("POLU_NAME").find("Департамент городского имущества"), std::string::npos);

  // The pane lists it, and three letters of the search find it.
  CounterpartyPane* pane = frame_->Counterparties();
  pane->ShowAndSearch();
  pane->SearchLine()->setText(QStringLiteral("уфк"));
  ASSERT_EQ(pane->List()->topLevelItemCount(), 1);
  EXPECT_EQ(pane->List()->topLevelItem(0)->text(1), QStringLiteral("7705031674"));
}

}  // namespace

namespace {

TEST_F(MainWindowTest, TheVocabularyPaneAndEditorShowATwentyDigitCodeWhole) {
  auto frame = ShowFrame();
  frame->ShowVocabulary("Код КБК"_w);
  VocabularyPane* pane = frame->VocabularyList();
  ASSERT_NE(pane, nullptr);
  ASSERT_GT(pane->topLevelItemCount(), 0);
  const QString code = QStringLiteral("18201061201010000510");
  EXPECT_GT(pane->columnWidth(0), QFontMetrics(pane->font()).horizontalAdvance(code)) << "the pane";

  VocabularyTable* kbk = frame->Vocabularies().Find("Код КБК"_w);
  ASSERT_NE(kbk, nullptr);
  VocabularyDialog editor(kbk, frame.get());
  ASSERT_NE(editor.List(), nullptr);
  EXPECT_GT(editor.List()->columnWidth(0), QFontMetrics(editor.List()->font()).horizontalAdvance(code)) << "the editor";
}

}  // namespace

namespace {

// A directory whose Tula treasury office has its ЕКС held by a unit the directory names.
class TreasuryBankNameTest : public MainWindowTest {
 protected:
  void SetUp() override {
    std::string bytes = ReadBytesOf(std::filesystem::path(VYR_TEST_DATA_DIR) / "vocab" / "ed807" / "20260417_ED807_first40.xml");
    const std::size_t end = bytes.rfind("</ED807>");
    ASSERT_NE(end, std::string::npos);
    bytes.insert(end, W("<BICDirectoryEntry BIC=\"047003001\"><ParticipantInfo NameP=\"ОКЦ № 7 ГУ Банка России по ЦФО\" "
                        "CntrCd=\"RU\" Rgn=\"70\" Ind=\"300041\" Tnp=\"г\" Nnp=\"Тула\" DateIn=\"2000-01-01\" PtType=\"00\" "
                        "Srvcs=\"3\" XchType=\"1\" UID=\"7003001000\" ParticipantStatus=\"PSAC\"></ParticipantInfo>"
                        "</BICDirectoryEntry>"));
    const auto file = folder_ / "ed807.xml";
    std::ofstream(file, std::ios::binary) << bytes;
    ASSERT_TRUE(ImportBankDirectoryFile(file, folders_.places.FolderFor(DataKind::BankDirectories)).imported);
    frame_ = ShowFrame();
  }
  void TearDown() override { frame_->Document().SetModifiedFlag(false); }

  static std::string ReadBytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::unique_ptr<MainWindow> frame_;
};

TEST_F(TreasuryBankNameTest, TheOfficesBankIsNamedByTheUnitHoldingItsAccountAndTheCheckOffersIt) {
  frame_->Commands().Action(32830)->trigger();  // «Единый налоговый платёж»
  FormView* form = frame_->GetActiveForm();
  ASSERT_NE(form, nullptr);
  const std::string wanted = "ОКЦ № 7 ГУ Банка России по ЦФО//УФК по Тульской области, г Тула";
  EXPECT_EQ(U(form->ControlText(1016)), wanted);

  form->SetControlText(1016, W("ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области г. Тула"));
  QString shown;
  OnNextModal<WarningDialog>([&](WarningDialog* dialog) {
    shown = dialog->findChild<QPlainTextEdit*>()->toPlainText();
    QPushButton* fix = dialog->findChild<QPushButton*>(QStringLiteral("fix"));
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->text(), QStringLiteral("Подставить банк получателя"));
    EXPECT_TRUE(fix->isDefault()) << "Enter on the messages puts the name in";
    QTest::keyClick(dialog->findChild<QPlainTextEdit*>(), Qt::Key_Return);
  });
  frame_->CheckActiveDocument();
  EXPECT_TRUE(shown.contains(QString::fromStdString("Замечание: Наименование банка получателя по справочнику БИК: «" +
                                                    wanted + "»")))
      << shown.toStdString();
  EXPECT_EQ(U(form->ControlText(1016)), wanted);
}

}  // namespace
