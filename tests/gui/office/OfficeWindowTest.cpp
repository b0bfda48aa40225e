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
#include <QPointer>
#include <QPrinter>
#include <QStatusBar>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <memory>
#include <string>

#include "core/FormIdentity.h"
#include "gui/MainWindow.h"
#include "gui/FormViewDocument.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "gui/journal/DocumentJournal.h"
#include "gui/office/OfficeSaving.h"
#include "gui/settings/OfficeSettingsPage.h"
#include "gui/settings/SettingsSheet.h"
#include "gui/widgets/WarningDialog.h"
#include "documents/DocumentService.h"
#include "journal/Journal.h"
#include "office/OfficeJournal.h"
#include "office/OfficeWorkstation.h"
#include "office/PgConnection.h"
#include "qt/QtText.h"
#include "store/DocumentFile.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/SilentPort.h"
#include "tests/common/TestText.h"
#include "tests/common/WaitFor.h"
#include "tests/gui/AppTestFolders.h"
#include "tests/office/OfficeServerTest.h"

namespace fs = std::filesystem;

namespace {

// A connected window holds the first block of the counter for saves made offline; what it
// saves online is numbered after it.
const std::string kFirstOnline = std::to_string(kOfflineNumberBlock + 1);
const std::string kSecondOnline = std::to_string(kOfflineNumberBlock + 2);

int ThisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// A block of numbers is a year's: a test that saves new documents for some seconds starts after
// a new year's midnight rather than in the last seconds before it (the suite runs there too).
void StartClearOfNewYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (local.tm_mon == 11 && local.tm_mday == 31 && local.tm_hour == 23 && local.tm_min == 59 && local.tm_sec >= 45)
    QTest::qWait((61 - local.tm_sec) * 1000);
}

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

  // The active document printed into a PDF file, the check's warnings answered «print anyway».
  void Print() {
    frame_->SetPrinterChooser([this](QPrinter& printer, QWidget*, bool&) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(FromFilePath(folders_.folder / "print.pdf"));
      return true;
    });
    QPointer<QTimer> watch = OnNextModal<WarningDialog>([](WarningDialog* dialog) { dialog->accept(); });
    frame_->PrintActiveDocument();
    if (watch) delete watch;
  }
  // The office's action log for a document: each action's code and login, in order.
  std::vector<std::string> ActionsOnServer(const std::string& documentId) {
    auto chief = Connect("chief");
    if (!chief) return {"<no connection>"};
    const PgResult rows = chief->Connection().Exec(
        "SELECT action::text || ' ' || user_name FROM vyr.actions WHERE document = $1::uuid ORDER BY at, received_at",
        {documentId});
    EXPECT_TRUE(rows.Ok()) << rows.Message();
    std::vector<std::string> actions;
    for (int i = 0; i < rows.Rows(); ++i) actions.push_back(rows.Value(i, 0));
    return actions;
  }
  static std::string Code(JournalAction action, const char* login) {
    return std::to_string(static_cast<int>(action)) + " " + login;
  }

  AppTestFolders folders_;
  std::unique_ptr<MainWindow> frame_;
  int saved_ = 0;
};

TEST_F(OfficeWindowTest, ANewDocumentTakesTheServersNumberInItsFileAndOnScreen) {
  OpenWindow(cluster_->Connection(database_, "anna"));
  EXPECT_EQ(StatusSays(), "Офис: подключено");
  ASSERT_TRUE(NewOrderSaved());
  // The server's counter past the block held for saves made offline, not the window's 57.
  EXPECT_EQ(InFile(LastFile(), "NDOC"), kFirstOnline);
  EXPECT_EQ(Shown("NDOC"), kFirstOnline);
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
  EXPECT_EQ(InFile(LastFile(), "NDOC"), kFirstOnline);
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
  EXPECT_TRUE(asked.startsWith("Документ № " + QString::fromStdString(kFirstOnline) + " изменён на сервере после того, как вы его открыли: его сохранил boris"))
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
  EXPECT_EQ(InFile(LastFile(), "NDOC"), kSecondOnline);
  EXPECT_EQ(InFile(LastFile(), "SUM_NUMB"), "9999-00");
  EXPECT_EQ(Shown("NDOC"), kSecondOnline);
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

TEST_F(OfficeWindowTest, OfflineNewDocumentsAreNumberedFromTheReservedBlockUntilItIsUsedUp) {
  StartClearOfNewYear();
  OpenWindow(cluster_->Connection(database_, "anna"));
  frame_->StartWithNewDocument();  // as the program starts without a file
  OfficeWorkstation* workstation = frame_->Office().Workstation();
  ASSERT_NE(workstation, nullptr);
  EXPECT_EQ(workstation->ReservedNumbersLeft(kOurs, std::string(kPaymentOrderId), ThisYear()), kOfflineNumberBlock)
      << "held once connected";
  frame_->Document().DoFileNew();
  EXPECT_EQ(workstation->ReservedNumbersLeft(kOurs, std::string(kPaymentOrderId), ThisYear()), kOfflineNumberBlock)
      << "a new document takes no second block while the first is unused";

  ASSERT_TRUE(cluster_->Stop());
  QSignalSpy notices(&frame_->Office(), &OfficeSaving::notice);
  std::set<std::string> numbers;
  for (int i = 1; i <= kOfflineNumberBlock; ++i) {
    ASSERT_TRUE(NewOrderSaved());
    EXPECT_EQ(InFile(LastFile(), "NDOC"), std::to_string(i)) << "the block's numbers in order";
    EXPECT_EQ(Shown("NDOC"), std::to_string(i));
    numbers.insert(InFile(LastFile(), "NDOC"));
  }
  EXPECT_EQ(workstation->ReservedNumbersLeft(kOurs, std::string(kPaymentOrderId), ThisYear()), 0);
  ASSERT_EQ(notices.count(), 1) << "the last number of the block says it is used up";
  EXPECT_TRUE(notices.takeFirst().at(0).toString().startsWith("Резерв номеров для работы без сервера исчерпан"));

  // Past the block the document is saved without a number, and the user is told.
  ASSERT_TRUE(NewOrderSaved());
  const fs::path unnumbered = LastFile();
  EXPECT_EQ(InFile(unnumbered, "NDOC"), "");
  ASSERT_EQ(notices.count(), 1);
  EXPECT_TRUE(notices.takeFirst().at(0).toString().contains("номер документу даст сервер, когда связь вернётся"));
  EXPECT_EQ(StatusSays(), QStringLiteral("Офис: нет связи, в очереди %1").arg(kOfflineNumberBlock + 1));

  // Boris saves a new document on his workstation before the window's queue is sent.
  ASSERT_TRUE(cluster_->Start());
  {
    auto boris = Connect("boris", "ws-2");
    ASSERT_TRUE(boris);
    OfficeDocument document{NewOfficeId(), 0, DocumentContent{std::string(kPaymentOrderId), {{"PLAT_INN", kOurs.inn},
                                                                                  {"PLAT_KPP", kOurs.kpp},
                                                                                  {"SUM_NUMB", "10-00"}}, {}}};
    const OfficeSaveResult saved = boris->Save(document, true, std::time(nullptr), NewOfficeId());
    ASSERT_EQ(saved.outcome, OfficeSaveOutcome::Saved) << U(saved.error);
    EXPECT_EQ(saved.number, kFirstOnline) << "the server's counter is past the window's block";
  }
  frame_->Office().SendQueued();
  EXPECT_EQ(StatusSays(), QStringLiteral("Офис: отправлено %1").arg(kOfflineNumberBlock + 1));

  auto journal = Connect("anna");
  ASSERT_TRUE(journal);
  std::string error;
  const auto rows = journal->Documents(0, 0, &error);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kOfflineNumberBlock + 2)) << U(error);
  std::set<std::string> onServer;
  for (const OfficeJournalRow& row : rows) onServer.insert(row.document.number);
  EXPECT_EQ(onServer.size(), rows.size()) << "every number once";
  for (int i = 1; i <= kOfflineNumberBlock + 2; ++i) EXPECT_TRUE(onServer.count(std::to_string(i))) << i;
  // The block used up is replaced now that the server is back.
  EXPECT_EQ(workstation->ReservedNumbersLeft(kOurs, std::string(kPaymentOrderId), ThisYear()), kOfflineNumberBlock);
}

TEST_F(OfficeWindowTest, PrintingAndExportingAreLoggedInTheOfficeJournalAndQueuedWhileItIsAway) {
  OpenWindow(cluster_->Connection(database_, "anna"));
  ASSERT_TRUE(NewOrderSaved());
  const std::string id = frame_->Office().DocumentId();
  ASSERT_FALSE(id.empty());
  Print();
  ASSERT_TRUE(fs::exists(folders_.folder / "print.pdf"));
  FormViewDocument exported(*frame_->GetActiveForm());
  frame_->Documents().Exported(exported, frame_->Document().GetPathName());
  const std::vector<std::string> online{Code(JournalAction::Saved, "anna"), Code(JournalAction::Printed, "anna"),
                                        Code(JournalAction::Exported, "anna")};
  EXPECT_EQ(ActionsOnServer(id), online);
  EXPECT_EQ(StatusSays(), "Офис: подключено");

  ASSERT_TRUE(cluster_->Stop());
  Print();
  EXPECT_EQ(StatusSays(), "Офис: нет связи, в очереди 1");
  ASSERT_TRUE(cluster_->Start());
  frame_->Office().SendQueued();
  EXPECT_EQ(StatusSays(), "Офис: отправлено 1");
  std::vector<std::string> all = online;
  all.push_back(Code(JournalAction::Printed, "anna"));
  EXPECT_EQ(ActionsOnServer(id), all);
}

TEST_F(OfficeWindowTest, WithoutAConnectionPrintingLeavesTheServerAlone) {
  OpenWindow("");
  ASSERT_TRUE(NewOrderSaved());
  Print();
  EXPECT_TRUE(fs::exists(folders_.folder / "print.pdf"));
  auto chief = Connect("chief");
  ASSERT_TRUE(chief);
  const PgResult count = chief->Connection().Exec("SELECT count(*) FROM vyr.actions");
  ASSERT_TRUE(count.Ok());
  EXPECT_EQ(count.Value(0, 0), "0");
}

TEST_F(OfficeWindowTest, AServerThatNeverAnswersHoldsTheStartForItsTimeoutAndTheRetryNotAtAll) {
  SilentPort silent;
  ASSERT_NE(silent.Port(), 0);
  const auto seconds = [](std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
  };
  const auto opening = std::chrono::steady_clock::now();
  OpenWindow(silent.Connection() + " connect_timeout=2");
  EXPECT_LT(seconds(opening), 6.0) << "the start waits for the connection's timeout, not for ever";
  EXPECT_TRUE(frame_->Office().Active());
  EXPECT_EQ(StatusSays(), "Офис: нет связи, в очереди 0");

  const auto retrying = std::chrono::steady_clock::now();
  frame_->Office().RetryConnection();
  EXPECT_LT(seconds(retrying), 0.5) << "the timer's retry connects off the window's thread";
  EXPECT_TRUE(frame_->Office().Connecting());
  frame_->Office().RetryConnection();  // a second one while the first is out starts nothing
  EXPECT_TRUE(WaitFor([this] { return !frame_->Office().Connecting(); }, 6000));
  EXPECT_EQ(StatusSays(), "Офис: нет связи, в очереди 0");

  // Saving and printing meanwhile are queued at once, the server left to the retry.
  const auto saving = std::chrono::steady_clock::now();
  ASSERT_TRUE(NewOrderSaved());
  Print();
  EXPECT_LT(seconds(saving), 1.5);
  EXPECT_EQ(StatusSays(), "Офис: нет связи, в очереди 2");
}

TEST_F(OfficeWindowTest, TheRetryFindsTheServerBackAndSendsTheQueue) {
  OpenWindow(cluster_->Connection(database_, "anna"));
  ASSERT_TRUE(cluster_->Stop());
  ASSERT_TRUE(NewOrderSaved());
  EXPECT_EQ(StatusSays(), "Офис: нет связи, в очереди 1");
  ASSERT_TRUE(cluster_->Start());
  frame_->Office().RetryConnection();
  EXPECT_EQ(StatusSays(), "Офис: нет связи, в очереди 1") << "the answer comes through the event loop";
  EXPECT_TRUE(WaitFor([this] { return StatusSays() == "Офис: отправлено 1"; }, 6000)) << StatusSays().toStdString();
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
  StartClearOfNewYear();
  frame_->StartWithNewDocument();
  frame_->EditFormSettings(*frame_->GetActiveForm());
  EXPECT_TRUE(frame_->Office().Active());
  EXPECT_EQ(StatusSays(), "Офис: подключено");
  ASSERT_NE(frame_->Office().Workstation(), nullptr);
  EXPECT_EQ(frame_->Office().Workstation()->ReservedNumbersLeft(kOurs, std::string(kPaymentOrderId), ThisYear()),
            kOfflineNumberBlock)
      << "the numbers for saves made offline held as the window connects";
  ASSERT_TRUE(NewOrderSaved());
  EXPECT_EQ(InFile(LastFile(), "NDOC"), kFirstOnline);
  EXPECT_EQ(OnServer("anna"), 1u);
}

}  // namespace
