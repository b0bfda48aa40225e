// Printing through a real print server of the test's own (PrivatePrintServer.h): from the
// window (offscreen) and with vyr --print. What the queue got is read back over IPP (the
// job's copies, collation, sides, sheets, media and name) and from the file its printer
// received (pages, size, the values on the page). Exits 77 (skipped) when cupsd cannot start.

#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QPointer>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/FileAccess.h"
#include "gui/MainWindow.h"
#include "gui/PaymentDocument.h"
#include "gui/widgets/WarningDialog.h"
#include "store/DocumentFile.h"
#include "store/HistoryStore.h"
#include "tests/common/LocalNoon.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"
#include "tests/gui/AppTestFolders.h"
#include "tests/gui/print/PrivatePrintServer.h"

namespace fs = std::filesystem;

namespace {

PrivatePrintServer* server = nullptr;

// The key under which Qt's print dialog leaves the options it hands to the print system.
constexpr auto kCupsOptionsOfQt = QPrintEngine::PrintEnginePropertyKey(0xfe00);

fs::path Sample(const char* name) {
  return fs::path(VYR_TEST_DATA_DIR) / ".." / "resources" / "samples" / name;
}

// A sample document with some fields replaced, written to `file`.
void WriteSample(const char* sample, const fs::path& file, const FieldMap& changes) {
  auto content = LoadDocumentFile(Sample(sample), nullptr);
  ASSERT_TRUE(content.has_value());
  for (const auto& [code, value] : changes) content->fields[code] = value;
  ASSERT_TRUE(SaveDocumentFile(file, content->formId, content->fields, nullptr));
}

struct ToolOutput {
  int exit = -1;
  std::string out;
  std::string err;
};

ToolOutput RunTool(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  ToolOutput output;
  if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) return output;
  output.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  output.out = process.readAllStandardOutput().toStdString();
  output.err = process.readAllStandardError().toStdString();
  return output;
}

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// The text of a received job file, its lines' runs of spaces made one.
std::string PageText(const fs::path& pdf) {
  std::string text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Q(pdf), QStringLiteral("-")}).out;
  std::string simple;
  for (const char c : text)
    if (c != ' ' || simple.empty() || simple.back() != ' ') simple += c;
  return simple;
}

// "Pages" and "Page size" of pdfinfo.
std::map<std::string, std::string> PdfInfo(const fs::path& pdf) {
  std::map<std::string, std::string> info;
  const QString text = QString::fromStdString(RunTool(QStringLiteral("pdfinfo"), {Q(pdf)}).out);
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon > 0) info[line.left(colon).toStdString()] = line.mid(colon + 1).trimmed().toStdString();
  }
  return info;
}

// The jobs the server got since `before` (the ids it held then).
std::vector<int> NewJobs(const std::vector<int>& before) {
  std::vector<int> jobs;
  for (const int id : server->Jobs())
    if (std::find(before.begin(), before.end(), id) == before.end()) jobs.push_back(id);
  return jobs;
}

// What a job should show of itself once printed.
struct ExpectedJob {
  std::string name;
  int copies;
  int sheets;        // job-media-sheets-completed
  int pagesOfACopy;  // of the file the printer received
};

void ExpectJob(int id, const ExpectedJob& expected) {
  SCOPED_TRACE("job " + std::to_string(id) + " " + expected.name);
  PrivatePrintServer::Attributes job = server->FinishedJob(id);
  ASSERT_EQ(job["job-state"], "completed") << server->Log();
  EXPECT_EQ(job["job-name"], expected.name);
  // No copies asked is one copy: the attribute is then left out.
  EXPECT_EQ(job.contains("copies") ? job["copies"] : "1", std::to_string(expected.copies));
  EXPECT_EQ(job["sides"], "one-sided") << "a copy on the back of another's sheet";
  EXPECT_FALSE(job.contains("Duplex")) << "the printer's own duplex option: " << job["Duplex"];
  EXPECT_EQ(job["media"], "A4");
  EXPECT_EQ(job["job-media-sheets-completed"], std::to_string(expected.sheets));
  EXPECT_EQ(job["job-impressions-completed"], std::to_string(expected.sheets)) << "one side of each sheet";
  const auto info = PdfInfo(server->JobFile(id));
  EXPECT_EQ(info.contains("Pages") ? info.at("Pages") : "none", std::to_string(expected.pagesOfACopy))
      << "the copies are the print system's, not pages";
  EXPECT_NE(info.contains("Page size") ? info.at("Page size").find("(A4)") : std::string::npos, std::string::npos);
}

// The window on temporary folders; its printer dialog answered as a user would: the test's
// queue with the copies, collation and duplex of the case.
class WindowPrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server == nullptr) GTEST_SKIP() << "no print server";
    // The samples are dated 16.02.2026 and 02.03.2026: they are printed on the day after.
    SetCurrentTimeForTesting(LocalNoon(3, 3, 2026));
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->SetPrinterChooser([this](QPrinter& printer, QWidget*, bool&) {
      printer.setPrinterName(QString::fromLatin1(PrivatePrintServer::kQueue));
      printer.setCopyCount(copies_);
      printer.setCollateCopies(collate_);
      // Duplex on, as Qt's dialog gives it: the mode and the printer's own option among the
      // options for the print system. It must not put copies on the backs of sheets.
      printer.setDuplex(QPrinter::DuplexLongSide);
      printer.printEngine()->setProperty(kCupsOptionsOfQt, QStringList{QStringLiteral("Duplex"),
                                                                       QStringLiteral("DuplexNoTumble")});
      return true;
    });
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  }
  void TearDown() override {
    if (frame_) frame_->Document().SetModifiedFlag(false);
    SetCurrentTimeForTesting(std::nullopt);
  }

  // The print command (`print`), failing the test should it stop at the check's question.
  template <typename Print>
  void PrintUnasked(Print print) {
    const QPointer<QTimer> unexpected = OnNextModal<WarningDialog>([](WarningDialog* dialog) {
      ADD_FAILURE() << "the print asked about faults";
      dialog->reject();
    });
    print();
    delete unexpected.data();
  }

  AppTestFolders folders_;
  std::unique_ptr<MainWindow> frame_;
  int copies_ = 2;
  bool collate_ = true;
};

TEST_F(WindowPrintingTest, TheDocumentGoesOnceWithItsCopiesAskedOfThePrintSystemEachOnASheetOfItsOwn) {
  const fs::path file = folders_.folder / "order.kyd";
  WriteSample("payment-order.kyd", file, {{"DOC_DATE", "02.03.2026"}});
  ASSERT_TRUE(frame_->Document().OnOpenDocument(file));
  const std::vector<int> before = server->Jobs();
  PrintUnasked([this] { frame_->PrintActiveDocument(); });
  const std::vector<int> jobs = NewJobs(before);
  ASSERT_EQ(jobs.size(), 1u);
  ExpectJob(jobs[0], {"Платежное поручение № 315", 2, 2, 1});
  EXPECT_EQ(server->FinishedJob(jobs[0])["Collate"], "true") << "«Разобрать по копиям» reaches the printer";
  EXPECT_EQ(folders_.profile.ReadInt("040106X", "nCopyes", 0), 2) << "the dialog's copies are the settings'";

  const std::string page = PageText(server->JobFile(jobs[0]));
  for (const char* value : {"ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 315", "150000=", "Сто пятьдесят тысяч рублей 00 копеек",
                            "ИНН 7701234560", "40702810200000012345"})
    EXPECT_NE(page.find(value), std::string::npos) << value << " is not on the page:\n" << page;
  EXPECT_TRUE(fs::exists(folders_.places.ProgramFolder() / "hist" / HistoryDayName(CurrentTime()) /
                         "Платежное поручение 315.kyd"));

  // The kept printer again, with one copy in the settings: no copies asked, one sheet.
  folders_.profile.WriteInt("040106X", "nCopyes", 1);
  const std::vector<int> second = server->Jobs();
  PrintUnasked([this] { frame_->PrintActiveDocument(); });
  const std::vector<int> again = NewJobs(second);
  ASSERT_EQ(again.size(), 1u);
  ExpectJob(again[0], {"Платежное поручение № 315", 1, 1, 1});
}

TEST_F(WindowPrintingTest, AJobThePrintSystemRefusesIsSaidAndLeavesNoHistoryCopy) {
  const fs::path file = folders_.folder / "order.kyd";
  WriteSample("payment-order.kyd", file, {{"DOC_DATE", "02.03.2026"}});
  ASSERT_TRUE(frame_->Document().OnOpenDocument(file));
  ASSERT_TRUE(server->Accept(false));
  QString said;
  const QPointer<QTimer> watch = OnNextModal<QMessageBox>([&said](QMessageBox* box) {
    said = box->text();
    box->accept();
  });
  const std::vector<int> before = server->Jobs();
  frame_->PrintActiveDocument();
  delete watch.data();
  ASSERT_TRUE(server->Accept(true));
  EXPECT_TRUE(said.startsWith(QStringLiteral("Система печати не приняла документ: "))) << said.toStdString();
  EXPECT_TRUE(NewJobs(before).empty());
  EXPECT_FALSE(fs::exists(folders_.places.ProgramFolder() / "hist")) << "nothing was printed";
}

TEST_F(WindowPrintingTest, DocumentsPrintedTogetherTakeASheetEachPerCopy) {
  copies_ = 3;
  collate_ = false;
  const fs::path order = folders_.folder / "order.kyd";
  const fs::path request = folders_.folder / "request.kyd";
  WriteSample("payment-order.kyd", order, {{"DOC_DATE", "02.03.2026"}});
  WriteSample("payment-request.kyd", request, {});
  const std::vector<int> before = server->Jobs();
  PrintUnasked([&] { frame_->PrintDocumentFiles({order, request}); });
  const std::vector<int> jobs = NewJobs(before);
  ASSERT_EQ(jobs.size(), 1u) << "one job, as the journal's rows are printed";
  ExpectJob(jobs[0], {"Платежное поручение № 315", 3, 6, 2});
  EXPECT_FALSE(server->FinishedJob(jobs[0]).contains("Collate")) << "not collated when not asked";
  const std::string pages = PageText(server->JobFile(jobs[0]));
  EXPECT_NE(pages.find("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 315"), std::string::npos) << pages;
  EXPECT_NE(pages.find("ПЛАТЕЖНОЕ ТРЕБОВАНИЕ № 48"), std::string::npos) << pages;
}

// vyr --print on a copy of the build's program folder (its history and journal its own),
// with the home, profile and home folder of the test.
class CommandLinePrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server == nullptr) GTEST_SKIP() << "no print server";
    fs::create_directories(program_);
    for (const auto& entry : fs::directory_iterator(VYR_PROGRAM_DIR)) {
      const std::string name = entry.path().filename().string();
      if (name == "vyr_l.ini" || name == "hist" || name == "journal" || name == "banks" || name == "groups") continue;
      fs::copy(entry.path(), program_ / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    environment_.insert(QStringLiteral("VYR_HOME"), Q(work_.Path()));
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), Q(work_ / "config"));
    environment_.insert(QStringLiteral("HOME"), Q(work_.Path()));
    environment_.remove(QStringLiteral("DISPLAY"));
    environment_.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The check of the program's own clock: documents of today.
    today_ = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    WriteSample("payment-order.kyd", order_, {{"DOC_DATE", today_}});
    WriteSample("payment-request.kyd", request_, {{"DOC_DATE", today_}});
  }

  ToolOutput Print(QStringList arguments) {
    arguments.prepend(QStringLiteral("--print"));
    return RunTool(Q(program_ / "vyr"), arguments, environment_);
  }

  TemporaryFolder work_;
  const fs::path program_ = work_ / "program";
  const fs::path order_ = work_ / "order.kyd";
  const fs::path request_ = work_ / "request.kyd";
  std::string today_;
  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

TEST_F(CommandLinePrintingTest, PrintsEachDocumentAsAJobOfItsOwnAndKeepsItsHistoryAndJournal) {
  const std::vector<int> before = server->Jobs();
  const ToolOutput printed = Print({Q(order_), Q(request_), QStringLiteral("--printer"),
                                    QString::fromLatin1(PrivatePrintServer::kQueue), QStringLiteral("--copies"),
                                    QStringLiteral("3")});
  ASSERT_EQ(printed.exit, 0) << printed.out << printed.err;
  EXPECT_NE(printed.out.find("order.kyd: напечатан «Платежное поручение № 315», экземпляров: 3, принтер vyrtest"),
            std::string::npos)
      << printed.out;
  const std::vector<int> jobs = NewJobs(before);
  ASSERT_EQ(jobs.size(), 2u);
  ExpectJob(jobs[0], {"Платежное поручение № 315", 3, 3, 1});
  ExpectJob(jobs[1], {"Платежное требование № 48", 3, 3, 1});
  const std::string order = PageText(server->JobFile(jobs[0]));
  EXPECT_NE(order.find("150000="), std::string::npos) << order;
  EXPECT_NE(order.find(today_), std::string::npos) << order;
  const std::string request = PageText(server->JobFile(jobs[1]));
  EXPECT_NE(request.find("ПЛАТЕЖНОЕ ТРЕБОВАНИЕ № 48"), std::string::npos) << request;

  // As after the window's print: a history copy of each and two printed entries in the journal.
  std::vector<std::string> copies;
  for (const auto& day : fs::directory_iterator(program_ / "hist"))
    for (const auto& copy : fs::directory_iterator(day.path())) copies.push_back(copy.path().filename().string());
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(copies, (std::vector<std::string>{"Платежное поручение 315.kyd", "Платежное требование 48.kyd"}));
  std::ifstream log(program_ / "journal" / "actions.log");
  const std::string lines((std::istreambuf_iterator<char>(log)), {});
  std::size_t entries = 0;
  for (std::size_t at = 0; (at = lines.find("\tprinted\t", at)) != std::string::npos; ++at) ++entries;
  EXPECT_EQ(entries, 2u) << lines;
  EXPECT_NE(lines.find(order_.string()), std::string::npos) << lines;
}

TEST_F(CommandLinePrintingTest, AJobThePrintSystemRefusesIsNamedAndLeavesNoHistoryCopy) {
  ASSERT_TRUE(server->Accept(false));
  const ToolOutput printed = Print({Q(order_), QStringLiteral("--copies"), QStringLiteral("1")});
  ASSERT_TRUE(server->Accept(true));
  EXPECT_EQ(printed.exit, 1) << printed.out << printed.err;
  EXPECT_NE(printed.err.find("order.kyd: не напечатан, система печати не приняла документ: "), std::string::npos)
      << printed.err;
  EXPECT_EQ(printed.out, "");
  EXPECT_FALSE(fs::exists(program_ / "hist"));
}

TEST_F(CommandLinePrintingTest, WithoutAPrinterNamedTheDefaultOnePrintsTheSettingsCopies) {
  const std::vector<int> before = server->Jobs();
  const ToolOutput printed = Print({Q(request_)});
  ASSERT_EQ(printed.exit, 0) << printed.out << printed.err;
  const std::vector<int> jobs = NewJobs(before);
  ASSERT_EQ(jobs.size(), 1u);
  ExpectJob(jobs[0], {"Платежное требование № 48", 4, 4, 1});  // nCopyes is 4 unless set
}

TEST_F(CommandLinePrintingTest, ADocumentWithFaultsIsNotPrintedAndUnusableInputPrintsNothing) {
  const fs::path faulty = work_ / "faulty.kyd";
  WriteSample("payment-order.kyd", faulty, {{"DOC_DATE", today_}, {"OCHER", "9"}});
  const QString queue = QString::fromLatin1(PrivatePrintServer::kQueue);
  struct Case {
    const char* what;
    QStringList arguments;
    int exit;
    std::size_t jobs;
    const char* said;  // on stderr
  };
  const Case cases[] = {
      {"a document with faults beside a correct one", {Q(faulty), Q(request_), "--printer", queue}, 1, 1,
       "faulty.kyd: не напечатан, ошибки в документе:\n  Очередность платежа должна лежать в диапазоне от 1 до 5"},
      {"a printer the print system lacks", {Q(order_), "--printer", "nosuch"}, 2, 0,
       "Принтер «nosuch» не найден в системе печати; есть: vyrtest"},
      {"a file that cannot be read", {Q(order_), Q(work_ / "missing.kyd"), "--printer", queue}, 2, 0,
       "Ничего не напечатано"},
      {"no copies", {Q(order_), "--copies", "0"}, 2, 0, "Число экземпляров 0: допустимо от 1 до 1000"},
      {"copies that are no number", {Q(order_), "--copies", "two"}, 2, 0,
       "--copies: число экземпляров должно быть целым неотрицательным"},
      {"no document", {"--printer", queue}, 2, 0, "vyr --print: укажите файлы документов"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> before = server->Jobs();
    const ToolOutput printed = Print(c.arguments);
    EXPECT_EQ(printed.exit, c.exit) << printed.out << printed.err;
    EXPECT_NE(printed.err.find(c.said), std::string::npos) << printed.err;
    const std::vector<int> jobs = NewJobs(before);
    EXPECT_EQ(jobs.size(), c.jobs);
    for (const int id : jobs) server->FinishedJob(id);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  // The server first: the print system is asked where its server is on the first print.
  PrivatePrintServer printServer;
  if (!printServer.Started()) {
    std::cout << "SKIPPED: the test's own cupsd could not start: " << printServer.Failure() << '\n';
    return 77;
  }
  if (!printServer.Failure().empty()) {
    std::cout << "FAILED: the test's print server has no queue: " << printServer.Failure() << '\n';
    return 1;
  }
  server = &printServer;
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
