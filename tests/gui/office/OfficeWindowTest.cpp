// The window in office mode against a PostgreSQL cluster the test starts: a new document takes
// the server's number, the file and the embedded journal are kept as before, a conflict asks
// whether to reload or keep a new document, a viewer's save is refused with the server's
// reason, and the status bar follows the connection and the queue.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "core/FormIdentity.h"
#include "gui/MainWindow.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "gui/journal/DocumentJournal.h"
#include "gui/office/OfficeSaving.h"
#include "gui/settings/OfficeSettingsPage.h"
#include "gui/settings/SettingsSheet.h"
#include "journal/Journal.h"
#include "office/OfficeJournal.h"
#include "office/OfficeWorkstation.h"
#include "qt/QtText.h"
#include "store/DocumentFile.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/TestText.h"
#include "tests/common/WaitFor.h"
#include "tests/gui/AppTestFolders.h"
#include "tests/office/OfficeServerTest.h"

namespace fs = std::filesystem;

namespace {

class OfficeWindowTest : public OfficeServerTest {
 protected:
  void SetUp() override {
    OfficeServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    InitOffice();
    // New payment orders are our organisation's, numbered 57 on by the window's own counter.
    ApplicationProfile& profile = folders_.profile;
    for (auto [key, value] : {std::pair{"SetPltAuto", "1"}, {"PltInn", kOurs.inn.c_str()}, {"PltKpp", kOurs.kpp.c_str()},
                              {"PltAcc", "40702810400000004583"}, {"StartNo", "57"}})
      profile.WriteString(kPaymentOrderId, key, value);
    profile.WriteString(kPaymentOrderId, "PltName", W("ООО «Ромашка»"));
  }
  void TearDown() override {
    if (frame_) frame_->Document().SetModifiedFlag(false);
    frame_.reset();
  }

  void OpenWindow(const std::string& conninfo) {
    folders_.profile.WriteString(kOfficeSection, kOfficeConnectionKey, conninfo);
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->Document().SetFileChooser([this](QWidget*, bool) { return FromFilePath(NextFile()); });
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    ASSERT_TRUE(WaitFor([this] { return !frame_->JournalOfDocuments().Rebuilding(); }));
    ASSERT_TRUE(frame_->ActivateFormById(kPaymentOrderId));
  }
  fs::path NextFile() { return folders_.folder / ("doc" + std::to_string(++saved_) + ".kyd"); }
  fs::path LastFile() const { return folders_.folder / ("doc" + std::to_string(saved_) + ".kyd"); }

  // A new payment order to a supplier, saved with Ctrl+S.
  bool NewOrderSaved() {
    frame_->Document().DoFileNew();
    Type({{"POLU_NAME", W("АО «Поставщик»")}, {"POLU_INN", "7702070139"}, {"SUM_NUMB", "1500-50"}});
    return frame_->Document().DoFileSave();
  }
  void Type(const FieldMap& values) {
    FormView* form = frame_->GetActiveForm();
    form->UpdateFields(true);
    form->SetFieldMap(values);
    form->UpdateFields(false);
    frame_->Document().SetModifiedFlag(true);
  }
  std::string Shown(const char* field) {
    FieldMap fields;
    frame_->GetActiveForm()->UpdateFields(true);
    frame_->GetActiveForm()->GetFieldMap(fields);
    return FieldValue(fields, field);
  }
  std::string InFile(const fs::path& file, const char* field) {
    std::string error;
    const auto content = LoadDocumentFile(file, &error);
    EXPECT_TRUE(content) << U(error);
    return content ? FieldValue(content->fields, field) : std::string("<unreadable>");
  }
  QString StatusSays() {
    const auto* label = frame_->statusBar()->findChild<QLabel*>(QStringLiteral("OfficeState"));
    return label && label->isVisible() ? label->text() : QString();
  }
  std::size_t OnServer(const std::string& login) {
    auto journal = Connect(login);
    std::string error;
    return journal ? journal->Documents(0, 0, &error).size() : 0;
  }

  // Boris changes the document on his workstation after the window saved it.
  void ChangedElsewhere() {
    auto boris = Connect("boris", "ws-2");
    ASSERT_TRUE(boris);
    std::string error;
    auto held = boris->Load(frame_->Office().DocumentId(), &error);
    ASSERT_TRUE(held) << U(error);
    held->content.fields["POLU_NAME"] = W("ООО «Другой»");
    const OfficeSaveResult saved = boris->Save(*held, false, std::time(nullptr), NewOfficeId());
    ASSERT_EQ(saved.outcome, OfficeSaveOutcome::Saved) << U(saved.error);
  }

  AppTestFolders folders_;
  std::unique_ptr<MainWindow> frame_;
  int saved_ = 0;
};

TEST_F(OfficeWindowTest, ANewDocumentTakesTheServersNumberInItsFileAndOnScreen) {
  OpenWindow(cluster_->Connection(database_, "anna"));
  EXPECT_EQ(StatusSays(), "Офис: подключено");
  ASSERT_TRUE(NewOrderSaved());
  EXPECT_EQ(InFile(LastFile(), "NDOC"), "1") << "the server's counter, not the window's 57";
  EXPECT_EQ(Shown("NDOC"), "1");
  EXPECT_FALSE(frame_->Document().IsModified());
  EXPECT_EQ(OnServer("anna"), 1u);
  EXPECT_EQ(frame_->Office().DocumentVersion(), 1);
  // The embedded journal records the save as before.
  ASSERT_TRUE(WaitFor([this] { return frame_->JournalOfDocuments().Index()->Totals(JournalFilter{}).count == 1; }));
  // Saved again, it is the same document on the server at its next version, its number kept.
  Type({{"SUM_NUMB", "1600-00"}});
  ASSERT_TRUE(frame_->Document().DoFileSave());
  EXPECT_EQ(OnServer("anna"), 1u);
  EXPECT_EQ(frame_->Office().DocumentVersion(), 2);
  EXPECT_EQ(InFile(LastFile(), "NDOC"), "1");
  EXPECT_EQ(InFile(LastFile(), "SUM_NUMB"), "1600-00");
}

TEST_F(OfficeWindowTest, WithoutAConnectionTheWindowKeepsToItsFilesAndItsOwnNumbers) {
  OpenWindow("");
  EXPECT_FALSE(frame_->Office().Active());
  EXPECT_EQ(StatusSays(), "");
  ASSERT_TRUE(NewOrderSaved());
  EXPECT_EQ(InFile(LastFile(), "NDOC"), "57");
  EXPECT_EQ(OnServer("anna"), 0u);
}

TEST_F(OfficeWindowTest, AfterAConflictReloadShowsTheServersVersionAndWritesNothing) {
  OpenWindow(cluster_->Connection(database_, "anna"));
  ASSERT_TRUE(NewOrderSaved());
  ChangedElsewhere();
  const fs::path file = LastFile();
  QString asked;
  frame_->Office().SetConflictQuestion([&asked](QWidget*, const QString& question) {
    asked = question;
    return OfficeConflictChoice::Reload;
  });
  Type({{"SUM_NUMB", "9999-00"}});
  EXPECT_FALSE(frame_->Document().DoFileSave());
  EXPECT_TRUE(asked.startsWith("Документ № 1 изменён на сервере после того, как вы его открыли: его сохранил boris"))
      << asked.toStdString();
  EXPECT_EQ(Shown("POLU_NAME"), W("ООО «Другой»"));
  EXPECT_EQ(InFile(file, "SUM_NUMB"), "1500-50") << "the file is left as it was";
  EXPECT_EQ(OnServer("anna"), 1u);
  // The version reloaded is the one the next save carries.
  EXPECT_EQ(frame_->Office().DocumentVersion(), 2);
  ASSERT_TRUE(frame_->Document().DoFileSave());
  EXPECT_EQ(frame_->Office().DocumentVersion(), 3);
}

TEST_F(OfficeWindowTest, AfterAConflictSaveAsNewKeepsThisOneUnderTheNextNumber) {
  OpenWindow(cluster_->Connection(database_, "anna"));
  ASSERT_TRUE(NewOrderSaved());
  ChangedElsewhere();
  frame_->Office().SetConflictQuestion([](QWidget*, const QString&) { return OfficeConflictChoice::SaveAsNew; });
  Type({{"SUM_NUMB", "9999-00"}});
  ASSERT_TRUE(frame_->Document().DoFileSave());
  EXPECT_EQ(OnServer("anna"), 2u);
  EXPECT_EQ(InFile(LastFile(), "NDOC"), "2");
  EXPECT_EQ(InFile(LastFile(), "SUM_NUMB"), "9999-00");
  EXPECT_EQ(Shown("NDOC"), "2");
}

TEST_F(OfficeWindowTest, TheConflictIsAskedWithReloadAndSaveAsNew) {
  OpenWindow(cluster_->Connection(database_, "anna"));
  ASSERT_TRUE(NewOrderSaved());
  ChangedElsewhere();
  QString asked;
  QStringList buttons;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    asked = box->text();
    QAbstractButton* asNew = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      buttons << button->text();
      if (button->text() == "Сохранить как новый") asNew = button;
    }
    if (asNew) asNew->click();
    else box->reject();
  });
  Type({{"SUM_NUMB", "9999-00"}});
  EXPECT_TRUE(frame_->Document().DoFileSave());
  EXPECT_TRUE(buttons.contains("Перезагрузить")) << buttons.join('|').toStdString();
  EXPECT_TRUE(buttons.contains("Сохранить как новый")) << buttons.join('|').toStdString();
  EXPECT_TRUE(asked.contains("его сохранил boris")) << asked.toStdString();
  EXPECT_EQ(OnServer("anna"), 2u);
}

TEST_F(OfficeWindowTest, AViewersSaveIsRefusedWithTheServersReasonAndNoFileIsWritten) {
  OpenWindow(cluster_->Connection(database_, "vera"));
  EXPECT_EQ(StatusSays(), "Офис: подключено");
  QString said;
  OnNextModal<QMessageBox>([&said](QMessageBox* box) {
    said = box->text();
    box->accept();
  });
  EXPECT_FALSE(NewOrderSaved());
  EXPECT_TRUE(said.contains("Сохранять документы на сервере вам не разрешено: у вас право только на просмотр журнала"))
      << said.toStdString();
  EXPECT_FALSE(fs::exists(LastFile()));
  EXPECT_TRUE(frame_->Document().IsModified());
  EXPECT_EQ(OnServer("chief"), 0u);
}

TEST_F(OfficeWindowTest, WhileTheServerIsAwayTheSaveIsQueuedAndSentWhenItIsBack) {
  OpenWindow(cluster_->Connection(database_, "anna"));
  ASSERT_TRUE(cluster_->Stop());
  ASSERT_TRUE(NewOrderSaved());
  EXPECT_TRUE(fs::exists(LastFile()));
  EXPECT_EQ(StatusSays(), "Офис: нет связи, в очереди 1");
  ASSERT_TRUE(cluster_->Start());
  frame_->Office().SendQueued();
  EXPECT_EQ(StatusSays(), "Офис: отправлено 1");
  EXPECT_EQ(OnServer("anna"), 1u);
}

TEST_F(OfficeWindowTest, TheConnectionConfirmedInTheSettingsTakesTheWindowIntoOfficeMode) {
  OpenWindow("");
  const std::string conninfo = cluster_->Connection(database_, "anna");
  OnNextModal<SettingsSheet>([&conninfo](SettingsSheet* sheet) {
    for (int i = 0; i < sheet->PageCount(); ++i)
      if (auto* page = qobject_cast<OfficeSettingsPage*>(sheet->Page(i))) {
        sheet->Tabs()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        qobject_cast<QLineEdit*>(page->Control(OfficeSettingsPage::kConnectionEdit))->setText(QString::fromStdString(conninfo));
      }
    sheet->OkButton()->click();
  });
  frame_->EditFormSettings(*frame_->GetActiveForm());
  EXPECT_TRUE(frame_->Office().Active());
  EXPECT_EQ(StatusSays(), "Офис: подключено");
  ASSERT_TRUE(NewOrderSaved());
  EXPECT_EQ(InFile(LastFile(), "NDOC"), "1");
  EXPECT_EQ(OnServer("anna"), 1u);
}

}  // namespace
