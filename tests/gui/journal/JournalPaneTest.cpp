#include <gtest/gtest.h>

#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QImage>
#include <QToolButton>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QPrinter>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "tests/gui/AppTestFolders.h"
#include "gui/journal/JournalPane.h"
#include "gui/MainWindow.h"
#include "gui/journal/PaymentReportDialog.h"
#include "gui/PaymentDocument.h"
#include "gui/widgets/WarningDialog.h"
#include "gui/form/FormView.h"
#include "core/Clock.h"
#include "tests/common/FixedClock.h"
#include "gui/CommandTable.h"
#include "core/DataPlaces.h"
#include "store/DocumentFile.h"
#include "gui/journal/DocumentJournal.h"
#include "forms/DocumentPrinting.h"
#include "core/FormIdentity.h"
#include "store/HistoryStore.h"
#include "core/SupportLibrary.h"
#include "tests/common/PdfPages.h"
#include "core/FileAccess.h"
#include "gui/journal/JournalTableModel.h"
#include "gui/MainWindowCommands.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/PaletteContrast.h"
#include "qt/QtText.h"
#include "core/Settings.h"
#include "tests/common/TestText.h"
#include "tests/common/WaitFor.h"

namespace fs = std::filesystem;

namespace {

FieldMap OrderFields(const char* number, const char* date, const char* recipient, const char* sum) {
  auto content = LoadDocumentFile(fs::path(VYR_TEST_DATA_DIR) / ".." / "resources" / "samples" / "payment-order.kyd",
                                  nullptr);
  EXPECT_TRUE(content.has_value());
  FieldMap fields = content ? content->fields : FieldMap{};
  fields["NDOC"] = number;
  fields["DOC_DATE"] = date;
  fields["POLU_NAME"] = W(recipient);
  fields["SUM_NUMB"] = sum;
  return fields;
}

// The window on temporary folders, its journal in the program folder's journal place.
class JournalPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->SetPrinterChooser([this](QPrinter& printer, QWidget*, bool&) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(FromFilePath(folders_.folder / "print.pdf"));
      return true;
    });
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    // The new index is built from its (empty) log off the window's thread first.
    ASSERT_TRUE(WaitFor([this] { return !frame_->JournalOfDocuments().Rebuilding() && !Index().NeedsRebuild(); }));
  }
  void TearDown() override { frame_->Document().SetModifiedFlag(false); }

  Journal& Index() { return *frame_->JournalOfDocuments().Index(); }
  JournalPane& Pane() { return *frame_->JournalList(); }
  JournalTableModel& Model() { return *Pane().Model(); }

  // A document saved by another run of the program: the file and its action.
  fs::path Recorded(const char* name, const FieldMap& fields, std::time_t time = 1) {
    const fs::path file = folders_.folder / name;
    EXPECT_TRUE(SaveDocumentFile(file, "0401060", fields, nullptr));
    EXPECT_TRUE(Index().Record({JournalAction::Saved, time, file, {}, {"0401060", fields}}, nullptr));
    return file;
  }

  void ShowPane() {
    if (!frame_->JournalBar()->isVisible()) frame_->Commands().Action(kJournalPaneCommand)->trigger();
    ASSERT_TRUE(frame_->JournalBar()->isVisible());
  }

  // Prints the active document; the warnings of its check, when there are any, are
  // answered with "print anyway", as the journal is about the print, not the check.
  void Print() {
    QPointer<QTimer> watch = OnNextModal<WarningDialog>([](WarningDialog* dialog) { dialog->accept(); });
    frame_->PrintActiveDocument();
    if (watch) delete watch;
  }

  AppTestFolders folders_;
  std::unique_ptr<MainWindow> frame_;
};

TEST_F(JournalPaneTest, CtrlJShowsThePaneWithTheFocusInItsSearchAndHidesItAgain) {
  EXPECT_FALSE(frame_->JournalBar()->isVisible()) << "hidden until asked for";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
  ASSERT_TRUE(frame_->JournalBar()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), Pane().SearchLine());
  EXPECT_EQ(frame_->GetFocusedPane(), PaneKind::JournalPane);
  EXPECT_EQ(frame_->dockWidgetArea(frame_->JournalBar()), Qt::BottomDockWidgetArea);
  EXPECT_TRUE(frame_->JournalBar()->features() & QDockWidget::DockWidgetFloatable);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
  EXPECT_FALSE(frame_->JournalBar()->isVisible());
  EXPECT_EQ(frame_->GetFocusedPane(), PaneKind::FormPane);
}

TEST_F(JournalPaneTest, SavingAndPrintingAppearInThePaneAtOnce) {
  ShowPane();
  ASSERT_EQ(Model().rowCount(), 0);
  const fs::path file = folders_.folder / "order.kyd";
  ASSERT_TRUE(SaveDocumentFile(file, "0401060", OrderFields("77", "19.12.2026", "ООО «Лютик»", "1000-50"), nullptr));
  ASSERT_TRUE(frame_->Document().OnOpenDocument(file));
  ASSERT_TRUE(frame_->Document().OnSaveDocument(file));
  ASSERT_EQ(Model().rowCount(), 1);
  EXPECT_EQ(Model().Document(0)->path, file);
  EXPECT_EQ(Model().data(Model().index(0, JournalTableModel::ActionColumn), Qt::DisplayRole).toString(),
            QStringLiteral("сохранен"));
  EXPECT_EQ(Model().data(Model().index(0, JournalTableModel::RecipientColumn), Qt::DisplayRole).toString(),
            QStringLiteral("ООО «Лютик»"));
  EXPECT_EQ(Model().data(Model().index(0, JournalTableModel::SumColumn), Qt::DisplayRole).toString(), ShownSum(100050));

  Print();
  ASSERT_EQ(Model().rowCount(), 1) << "the print is an action of the same document";
  EXPECT_EQ(Model().data(Model().index(0, JournalTableModel::ActionColumn), Qt::DisplayRole).toString(),
            QStringLiteral("напечатан"));
  const auto actions = Index().Actions();
  ASSERT_EQ(actions.size(), 2u);
  for (const JournalActionRow& action : actions) {
    EXPECT_EQ(action.document, file);
    EXPECT_TRUE(fs::exists(action.historyCopy)) << action.historyCopy;
  }
  const auto folders = Index().Folders();
  EXPECT_NE(std::find(folders.begin(), folders.end(), folders_.folder.Path()), folders.end())
      << "the folder the document was opened from is recorded";
}

TEST_F(JournalPaneTest, ADocumentNeverSavedIsKnownByItsHistoryCopyWhenPrinted) {
  ShowPane();
  ASSERT_TRUE(frame_->ActivateFormById("0401060"));
  frame_->GetActiveForm()->SetFieldMap(OrderFields("5", "19.12.2026", "ИП Васильков", "10-00"));
  frame_->GetActiveForm()->UpdateFields(false);
  Print();
  ASSERT_EQ(Model().rowCount(), 1);
  EXPECT_TRUE(Model().Document(0)->historyCopy);
  EXPECT_EQ(Model().Document(0)->path.parent_path().parent_path(), folders_.places.FolderFor(DataKind::History));
}

TEST_F(JournalPaneTest, TheSearchFiltersAsItIsTypedAndTheStatusBarCountsAndSums) {
  Recorded("1.kyd", OrderFields("1", "10.12.2026", "ООО «Лютик»", "1000-50"));
  Recorded("2.kyd", OrderFields("2", "11.12.2026", "ИП Лютиков", "100-00"));
  Recorded("3.kyd", OrderFields("3", "12.11.2026", "АО «Пион»", "1-00"));
  ShowPane();
  auto* summary = frame_->findChild<QLabel*>(QStringLiteral("JournalSummary"));
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->isVisible());
  EXPECT_EQ(Model().rowCount(), 3);
  EXPECT_EQ(summary->text(), QStringLiteral("3 документа на сумму 1\u00A0101,50"));

  QLineEdit* search = Pane().SearchLine();
  for (const QString& letter : {QStringLiteral("л"), QStringLiteral("ю"), QStringLiteral("т")}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
    QApplication::sendEvent(search, &press);
  }
  EXPECT_EQ(search->text(), QStringLiteral("лют"));
  EXPECT_EQ(Model().rowCount(), 2) << "filtered while typed, without Enter";
  EXPECT_EQ(summary->text(), QStringLiteral("2 документа на сумму 1\u00A0100,50"));

  Pane().Table()->selectRow(1);
  EXPECT_EQ(summary->text(), QStringLiteral("Выбрано: 1 документ на сумму %1").arg(ShownSum(Model().Document(1)->sumKopecks)));

  search->clear();
  Pane().FormFilter()->setCurrentIndex(2);  // payment requests only
  EXPECT_EQ(Model().rowCount(), 0);
  Pane().FormFilter()->setCurrentIndex(0);
  Pane().ActionFilter()->setCurrentIndex(2);  // printed
  EXPECT_EQ(Model().rowCount(), 0);
  Pane().ActionFilter()->setCurrentIndex(1);  // saved
  EXPECT_EQ(Model().rowCount(), 3);
}

TEST_F(JournalPaneTest, ExecutedOrdersShowItAndTheFilterListsThoseNotExecutedAfterTheDaysOfTheSettings) {
  std::tm noon{};
  noon.tm_year = 2026 - 1900;
  noon.tm_mon = 11;
  noon.tm_mday = 14;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  SetCurrentTimeForTesting(std::mktime(&noon));
  Recorded("1.kyd", OrderFields("1", "10.12.2026", "ООО «Лютик»", "1000-50"));
  Recorded("2.kyd", OrderFields("2", "13.12.2026", "ИП Лютиков", "100-00"));  // within the 3 days
  Recorded("3.kyd", OrderFields("3", "12.11.2026", "АО «Пион»", "1-00"));
  for (const JournalDocument& row : Index().Find({}))
    if (row.number == "3") ASSERT_TRUE(Index().RecordExecuted(row, 50, "13.11.2026", nullptr));
  ShowPane();
  Pane().Refresh();
  QComboBox* actions = Pane().ActionFilter();
  EXPECT_EQ(actions->itemText(actions->count() - 1), QStringLiteral("Не исполнены за 3 дня"));
  actions->setCurrentIndex(actions->count() - 1);
  ASSERT_EQ(Model().rowCount(), 1);
  EXPECT_EQ(U(Model().Document(0)->number), "1");
  actions->setCurrentIndex(actions->findText(QStringLiteral("исполнен")));
  ASSERT_EQ(Model().rowCount(), 1);
  EXPECT_EQ(Model().index(0, JournalTableModel::ActionColumn).data().toString(), QStringLiteral("исполнен"));
  SetCurrentTimeForTesting(std::nullopt);
}

TEST_F(JournalPaneTest, ThePeriodTreeHasYearsMonthsAndDaysAndAPeriodFiltersTheTable) {
  Recorded("1.kyd", OrderFields("1", "10.12.2026", "А", "1-00"));
  Recorded("2.kyd", OrderFields("2", "11.12.2026", "Б", "2-00"));
  Recorded("3.kyd", OrderFields("3", "12.11.2026", "В", "4-00"));
  Recorded("4.kyd", OrderFields("4", "31.02.2026", "Г", "8-00"));  // no real date
  ShowPane();
  QTreeWidget* tree = Pane().Periods();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* all = tree->topLevelItem(0);
  EXPECT_EQ(all->text(0), QStringLiteral("Все документы (4)"));
  ASSERT_EQ(all->childCount(), 2);
  QTreeWidgetItem* year = all->child(0);
  EXPECT_EQ(year->text(0), QStringLiteral("2026 (3)"));
  EXPECT_EQ(all->child(1)->text(0), QStringLiteral("Без даты (1)"));
  ASSERT_EQ(year->childCount(), 2);
  QTreeWidgetItem* december = year->child(0);
  EXPECT_EQ(december->text(0), QStringLiteral("Декабрь (2)"));
  ASSERT_EQ(december->childCount(), 2);
  EXPECT_EQ(december->child(0)->text(0), QStringLiteral("11.12.2026 (1)"));

  tree->setCurrentItem(december);
  EXPECT_EQ(Model().rowCount(), 2);
  tree->setCurrentItem(december->child(1));
  ASSERT_EQ(Model().rowCount(), 1);
  EXPECT_EQ(U(Model().Document(0)->number), "1");
  tree->setCurrentItem(all->child(1));
  ASSERT_EQ(Model().rowCount(), 1);
  EXPECT_EQ(U(Model().Document(0)->number), "4");

  tree->setCurrentItem(all);
  Pane().Table()->sortByColumn(JournalTableModel::SumColumn, Qt::AscendingOrder);
  ASSERT_EQ(Model().rowCount(), 4);
  EXPECT_EQ(U(Model().Document(0)->number), "1");
  EXPECT_EQ(U(Model().Document(3)->number), "4");
}

TEST_F(JournalPaneTest, EnterOnARowOpensItsDocumentAfterTheSaveQuestion) {
  const fs::path file = Recorded("1.kyd", OrderFields("41", "10.12.2026", "ООО «Лютик»", "1-00"));
  ShowPane();
  frame_->Document().SetModifiedFlag(true);
  Pane().Table()->setFocus();
  Pane().Table()->selectRow(0);
  QString question;
  OnNextModal<QMessageBox>([&question](QMessageBox* box) {
    question = box->text();
    box->button(QMessageBox::Cancel)->click();
  });
  QTest::keyClick(Pane().Table(), Qt::Key_Return);
  EXPECT_TRUE(question.startsWith(QStringLiteral("Сохранить изменения"))) << qPrintable(question);
  EXPECT_TRUE(frame_->Document().GetPathName().empty()) << "cancelled: nothing opened";

  OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); });
  QTest::keyClick(Pane().Table(), Qt::Key_Return);
  EXPECT_EQ(frame_->Document().GetPathName(), file);
  EXPECT_EQ(frame_->GetActiveForm()->GetFormId(), "0401060");
  EXPECT_EQ(frame_->GetActiveForm()->ControlText(1000), "41");
}

TEST_F(JournalPaneTest, CtrlDOnARowMakesANewDocumentWithTheRowsRequisitesAndAFreshNumberAndDate) {
  const FixedClock clock(5, 2, 2027);  // a one-digit day
  folders_.profile.WriteInt("0401060", "StartNo", 500);
  Recorded("1.kyd", OrderFields("41", "10.12.2025", "ООО «Лютик»", "1234-56"));
  ShowPane();
  Pane().Table()->setFocus();
  Pane().Table()->selectRow(0);
  ASSERT_EQ(frame_->GetFocusedPane(), PaneKind::JournalPane);
  QTest::keyClick(Pane().Table(), Qt::Key_D, Qt::ControlModifier);
  FormView* form = frame_->GetActiveForm();
  EXPECT_EQ(form->GetFormId(), "0401060");
  EXPECT_EQ(form->ControlText(1000), "500");
  EXPECT_EQ(U(form->ControlText(1012)), "ООО «Лютик»");
  EXPECT_EQ(form->ControlText(1008), "1234");
  EXPECT_EQ(form->ControlText(1001), "05") << "today, as for Ctrl+N";
  EXPECT_EQ(U(form->ControlText(1029)), "Февраля");
  EXPECT_EQ(form->ControlText(1002), "2027");
  EXPECT_TRUE(frame_->Document().GetPathName().empty());
  EXPECT_TRUE(frame_->Document().IsModified());
  EXPECT_EQ(frame_->GetFocusedPane(), PaneKind::FormPane);

  // From the open document when the focus is in the form; the changed one is asked about.
  bool asked = false;
  OnNextModal<QMessageBox>([&asked](QMessageBox* box) {
    asked = true;
    box->button(QMessageBox::Discard)->click();
  });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_TRUE(asked);
  EXPECT_EQ(form->ControlText(1000), "500") << "the discarded document's number was never taken";
  EXPECT_EQ(U(form->ControlText(1012)), "ООО «Лютик»");
}

TEST_F(JournalPaneTest, TheRebuildRunsBesideTheWindowWithItsProgressAndThePaneFollows) {
  const fs::path day = folders_.places.FolderFor(DataKind::History) / "20261219";
  fs::create_directories(day);
  constexpr int kCopies = 4500;  // more than one batch of the rebuild
  for (int i = 0; i < kCopies; ++i)
    WriteBytes(day / ("copy " + std::to_string(i) + ".kyd"), "ID\t0401060\nNDOC\t" + std::to_string(i) + "\n");
  ShowPane();
  std::vector<std::pair<qulonglong, qulonglong>> progress;
  bool finished = false;
  QObject::connect(&frame_->JournalOfDocuments(), &DocumentJournal::rebuildProgress, frame_.get(),
                   [&progress](qulonglong done, qulonglong total) { progress.push_back({done, total}); });
  QObject::connect(&frame_->JournalOfDocuments(), &DocumentJournal::rebuildFinished, frame_.get(),
                   [&finished](bool completed, const QString&) { finished = completed; });
  frame_->Commands().Action(kRebuildJournalCommand)->trigger();
  EXPECT_TRUE(frame_->JournalOfDocuments().Rebuilding()) << "the command returns at once";
  ASSERT_TRUE(WaitFor([&finished] { return finished; }, 60000));
  ASSERT_GE(progress.size(), 2u) << "progress is told batch by batch";
  EXPECT_EQ(progress.back(), std::make_pair(qulonglong{kCopies}, qulonglong{kCopies}));
  EXPECT_EQ(Model().Totals().count, static_cast<std::size_t>(kCopies)) << "the pane reads the rebuilt index";
  auto* summary = frame_->findChild<QLabel*>(QStringLiteral("JournalSummary"));
  EXPECT_TRUE(summary->text().startsWith(CountedText(kCopies, kDocumentNoun) + QStringLiteral(" на сумму"))) << qPrintable(summary->text());
}

TEST(PaymentChartTest, TheScaleHasRoundStepsAndReachesTheLargestSum) {
  struct Case {
    double largest, step, top;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{7, 2, 8}, Case{99, 20, 100}, Case{100, 20, 100}, Case{1000.5, 500, 1500},
                        Case{123456, 50000, 150000}}) {
    SCOPED_TRACE(c.largest);
    const PaymentChart::Scale scale = PaymentChart::ScaleFor(c.largest);
    EXPECT_DOUBLE_EQ(scale.step, c.step);
    EXPECT_DOUBLE_EQ(scale.top, c.top);
  }
}

// The chart in the palette it is given, dark or light: its background the palette's, its
// title and sums readable against it (WCAG AA, 4.5:1), its bars in the highlight colour;
// on paper dark on white whatever the screen.
TEST(PaymentChartTest, TakesItsColoursFromThePaletteAndItsTextsReadWell) {
  const struct {
    const char* name;
    QPalette palette;
  } cases[] = {{"dark", DarkFusionPalette()}, {"light", QApplication::style()->standardPalette()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaymentChart chart;
    chart.setPalette(c.palette);
    chart.SetChart(QStringLiteral("Платежи за период с 01.01.2026 по 31.03.2026"),
                   {{QStringLiteral("янв"), 1000.5}, {QStringLiteral("фев"), 0}, {QStringLiteral("мар"), 100}});
    chart.resize(600, 300);
    const QImage shown = chart.grab().toImage();
    const int line = chart.fontMetrics().height();
    const SampledText whole = SampleText(shown);
    EXPECT_EQ(whole.background.rgb(), c.palette.color(QPalette::Base).rgb());
    const SampledText title = SampleText(shown, QRect(0, 0, shown.width(), 2 * line));
    const SampledText sums = SampleText(shown, QRect(0, 2 * line, 4 * line, shown.height() - 4 * line));
    EXPECT_GE(title.Contrast(), 4.5);
    EXPECT_GE(sums.Contrast(), 4.5);
    std::printf("chart, %s: title %.2f:1, sums %.2f:1\n", c.name, title.Contrast(), sums.Contrast());
    int barPixels = 0;
    for (int x = 0; x < shown.width(); ++x)
      barPixels += shown.pixelColor(x, shown.height() * 3 / 4) == c.palette.color(QPalette::Highlight);
    EXPECT_GT(barPixels, 50) << "January's bar";

    QImage paper(600, 300, QImage::Format_RGB32);
    paper.fill(QColor(0x80, 0x80, 0x80));
    {
      QPainter painter(&paper);
      chart.Paint(painter, QRectF(paper.rect()), PaymentChart::PaperColours());
    }
    const SampledText printed = SampleText(paper, QRect(0, 0, paper.width(), 2 * line));
    EXPECT_EQ(printed.background.rgb(), QColor(0xff, 0xff, 0xff).rgb());
    EXPECT_GE(printed.Contrast(), 7.0);
  }
}

// The periods of the report's list around a day, and one step back and forth.
TEST(PaymentReportPeriods, EachPresetHoldsTheDayAndStepsByItsOwnLength) {
  const QDate day(2026, 11, 17);
  const struct {
    ReportPreset preset;
    ReportPeriod period, earlier, later;
  } cases[] = {
      {ReportPreset::Month, {QDate(2026, 11, 1), QDate(2026, 11, 30)}, {QDate(2026, 10, 1), QDate(2026, 10, 31)},
       {QDate(2026, 12, 1), QDate(2026, 12, 31)}},
      {ReportPreset::Quarter, {QDate(2026, 10, 1), QDate(2026, 12, 31)}, {QDate(2026, 7, 1), QDate(2026, 9, 30)},
       {QDate(2027, 1, 1), QDate(2027, 3, 31)}},
      {ReportPreset::Year, {QDate(2026, 1, 1), QDate(2026, 12, 31)}, {QDate(2025, 1, 1), QDate(2025, 12, 31)},
       {QDate(2027, 1, 1), QDate(2027, 12, 31)}},
      {ReportPreset::LastTwelveMonths, {QDate(2025, 12, 1), QDate(2026, 11, 30)}, {QDate(2025, 11, 1), QDate(2026, 10, 31)},
       {QDate(2026, 1, 1), QDate(2026, 12, 31)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.preset));
    const ReportPeriod period = PresetPeriod(c.preset, day);
    EXPECT_EQ(period.from, c.period.from);
    EXPECT_EQ(period.to, c.period.to);
    EXPECT_EQ(ShiftedPeriod(c.preset, period, -1).from, c.earlier.from);
    EXPECT_EQ(ShiftedPeriod(c.preset, period, -1).to, c.earlier.to);
    EXPECT_EQ(ShiftedPeriod(c.preset, period, 1).from, c.later.from);
    EXPECT_EQ(ShiftedPeriod(c.preset, period, 1).to, c.later.to);
  }
  // February of a leap year ends on the 29th; a custom period steps by its own length.
  EXPECT_EQ(PresetPeriod(ReportPreset::Month, QDate(2028, 2, 10)).to, QDate(2028, 2, 29));
  const ReportPeriod tenDays{QDate(2026, 3, 1), QDate(2026, 3, 10)};
  EXPECT_TRUE(ShiftedPeriod(ReportPreset::Custom, tenDays, 1) == (ReportPeriod{QDate(2026, 3, 11), QDate(2026, 3, 20)}));
}

TEST(PaymentReportPeriods, TheReportOpensOnTheLastFullMonthWithDocuments) {
  const QDate january2(2027, 1, 2);
  const struct {
    std::vector<JournalDayCount> days;
    ReportPeriod opening;
    const char* why;
  } cases[] = {
      {{{20261110, 3}, {20261215, 1}, {20270102, 4}}, {QDate(2026, 12, 1), QDate(2026, 12, 31)},
       "December, not the two days of January"},
      {{{20260905, 2}, {20270101, 1}}, {QDate(2026, 9, 1), QDate(2026, 9, 30)}, "the last month that has any"},
      {{{0, 5}, {20270102, 1}}, {QDate(2026, 12, 1), QDate(2026, 12, 31)}, "none before: the month before"},
      {{}, {QDate(2026, 12, 1), QDate(2026, 12, 31)}, "an empty journal: the month before"},
  };
  for (const auto& c : cases) EXPECT_TRUE(OpeningReportPeriod(c.days, january2) == c.opening) << c.why;
}

// On 2 January the report opens on the December of the documents; the list's presets and
// the arrows then choose the quarter, the year, the last 12 months and step them.
TEST_F(JournalPaneTest, TheReportOpensOnTheLastFullMonthAndItsPresetsChooseThePeriod) {
  const FixedClock clock(2, 1, 2027);
  Recorded("1.kyd", OrderFields("1", "10.11.2026", "ООО «Лютик»", "1000-50"));
  Recorded("2.kyd", OrderFields("2", "15.12.2026", "ООО «Лютик»", "100-00"));
  Recorded("3.kyd", OrderFields("3", "02.01.2027", "АО «Пион»", "1-00"));
  PaymentReportDialog dialog(&Index(), frame_.get());
  EXPECT_EQ(dialog.Presets()->currentText(), QStringLiteral("Месяц"));
  EXPECT_TRUE(dialog.Period() == (ReportPeriod{QDate(2026, 12, 1), QDate(2026, 12, 31)}));
  EXPECT_EQ(dialog.Table()->item(dialog.Table()->rowCount() - 1, 5)->text(), ShownSum(10000)) << "December's order";

  const struct {
    const char* preset;
    ReportPeriod period;
    std::int64_t total;
  } cases[] = {
      {"Квартал", {QDate(2026, 10, 1), QDate(2026, 12, 31)}, 110050},
      {"Год", {QDate(2026, 1, 1), QDate(2026, 12, 31)}, 110050},
      {"Последние 12 месяцев", {QDate(2026, 1, 1), QDate(2026, 12, 31)}, 110050},
      {"Месяц", {QDate(2026, 12, 1), QDate(2026, 12, 31)}, 10000},
  };
  for (const auto& c : cases) {
    dialog.Presets()->setCurrentIndex(dialog.Presets()->findText(QString::fromUtf8(c.preset)));
    EXPECT_TRUE(dialog.Period() == c.period) << c.preset;
    EXPECT_EQ(dialog.Table()->item(dialog.Table()->rowCount() - 1, 5)->text(), ShownSum(c.total)) << c.preset;
  }
  auto* later = dialog.findChild<QToolButton*>(QStringLiteral("ReportLater"));
  ASSERT_NE(later, nullptr);
  QTest::mouseClick(later, Qt::LeftButton);
  EXPECT_TRUE(dialog.Period() == (ReportPeriod{QDate(2027, 1, 1), QDate(2027, 1, 31)}));
  EXPECT_EQ(dialog.Table()->item(dialog.Table()->rowCount() - 1, 5)->text(), ShownSum(100));
  // A date typed by hand makes the period a custom one.
  dialog.findChild<QDateEdit*>(QStringLiteral("ReportFrom"))->setDate(QDate(2026, 11, 1));
  EXPECT_EQ(dialog.Presets()->currentText(), QStringLiteral("Произвольный"));
  EXPECT_EQ(dialog.Table()->item(dialog.Table()->rowCount() - 1, 5)->text(), ShownSum(110150));
}

TEST_F(JournalPaneTest, TheReportShowsTheTableAndTheChartAndWritesCsvAndPdf) {
  Recorded("1.kyd", OrderFields("1", "10.01.2026", "ООО «Лютик»", "1000-50"));
  Recorded("2.kyd", OrderFields("2", "11.03.2026", "ООО «Лютик»", "100-00"));
  PaymentReportDialog dialog(&Index(), frame_.get());
  dialog.SetPeriod(20260101, 20260331);
  ASSERT_EQ(dialog.Rows().size(), 4u);
  EXPECT_EQ(dialog.Table()->rowCount(), 4);
  EXPECT_EQ(dialog.Table()->item(3, 0)->text(), QStringLiteral("Итого за период"));
  EXPECT_EQ(dialog.Table()->item(3, 5)->text(), ShownSum(110050));
  const std::vector<PaymentChart::Bar>& bars = dialog.Chart()->Bars();
  ASSERT_EQ(bars.size(), 3u) << "January to March, February empty";
  EXPECT_DOUBLE_EQ(bars[0].rubles, 1000.5);
  EXPECT_DOUBLE_EQ(bars[1].rubles, 0);
  EXPECT_DOUBLE_EQ(bars[2].rubles, 100);
  EXPECT_TRUE(bars[0].label.startsWith(QStringLiteral("янв"))) << qPrintable(bars[0].label);
  EXPECT_TRUE(dialog.Chart()->Title().contains(QStringLiteral("01.01.2026"))) << qPrintable(dialog.Chart()->Title());
  // What the window shows: a bar of the chart's colour (the palette's highlight) where
  // January's sum stands.
  dialog.Chart()->resize(600, 300);
  const QImage shown = dialog.Chart()->grab().toImage();
  const QColor barColour = dialog.Chart()->palette().color(QPalette::Highlight);
  int barPixels = 0;
  for (int x = 0; x < shown.width(); ++x) barPixels += shown.pixelColor(x, shown.height() * 3 / 4) == barColour;
  EXPECT_GT(barPixels, 50) << "January's bar";
  EXPECT_LT(barPixels, 600 / 3) << "only January's bar reaches a quarter of the height";

  const fs::path csv = folders_.folder / "report.csv";
  ASSERT_TRUE(dialog.WriteCsv(FromFilePath(csv)));
  EXPECT_EQ(ReadBytes(csv), PaymentReportCsv(dialog.Rows()));
  const fs::path pdf = folders_.folder / "report.pdf";
  ASSERT_TRUE(dialog.WritePdf(FromFilePath(pdf)));
  EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
}

}  // namespace

namespace {

// The report's file dialogs offer a name of the report and its period.
TEST_F(JournalPaneTest, TheReportsFileDialogsOfferItsPeriodAsTheName) {
  PaymentReportDialog dialog(&Index(), frame_.get());
  dialog.SetPeriod(20260101, 20260331);
  const struct {
    const char* button;
    const char* name;
  } cases[] = {
      {"В PDF...", "Отчёт по платежам 01.01.2026-31.03.2026.pdf"},
      {"В CSV...", "Отчёт по платежам 01.01.2026-31.03.2026.csv"},
  };
  for (const auto& c : cases) {
    QPushButton* button = nullptr;
    for (QPushButton* candidate : dialog.findChildren<QPushButton*>())
      if (candidate->text() == QString::fromUtf8(c.button)) button = candidate;
    ASSERT_NE(button, nullptr) << c.button;
    QString offered;
    OnNextModal<QFileDialog>([&offered](QFileDialog* files) {
      if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) offered = edit->text();
      files->reject();
    });
    button->click();
    EXPECT_EQ(offered.toStdString(), c.name);
  }
}

TEST_F(JournalPaneTest, CtrlPInThePanePrintsTheSelectedRowsInOneJobAndRecordsEach) {
  Recorded("a.kyd", OrderFields("101", "16.02.2026", "ООО «Лютик»", "100-00"), 10);
  Recorded("b.kyd", OrderFields("102", "16.02.2026", "ООО «Лютик»", "200-00"), 20);
  Recorded("c.kyd", OrderFields("103", "16.02.2026", "ООО «Лютик»", "300-00"), 30);
  ShowPane();
  Pane().Refresh();
  ASSERT_EQ(Model().rowCount(), 3);
  Pane().Table()->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(WaitFor([this] { return frame_->GetFocusedPane() == PaneKind::JournalPane; }));
  Pane().Table()->selectionModel()->select(Model().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  Pane().Table()->selectionModel()->select(Model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(Pane().SelectedDocuments().size(), 2u);

  // The documents' own check may find faults of the set day; printing goes on when asked to.
  QPointer<QTimer> watch = OnNextModal<WarningDialog>([](WarningDialog* dialog) { dialog->accept(); });
  frame_->Commands().Action(57607)->trigger();
  if (watch) delete watch;
  EXPECT_EQ(PdfPages(folders_.folder / "print.pdf"), 2 * ConfiguredCopies(folders_.profile))
      << "both documents, every copy";
  std::size_t printed = 0;
  for (const JournalActionRow& action : Index().Actions()) printed += action.action == JournalAction::Printed;
  EXPECT_EQ(printed, 2u);
}

// Each printed row leaves its dated copy where the window's own print leaves one: in the
// history folder, named after its form and number, and nothing in the program folder.
TEST_F(JournalPaneTest, CtrlPInThePaneLeavesEachHistoryCopyInTheHistoryFolder) {
  const FieldMap first = OrderFields("201", "16.02.2026", "ООО «Лютик»", "100-00");
  const FieldMap second = OrderFields("202", "16.02.2026", "ООО «Лютик»", "200-00");
  const fs::path a = Recorded("a.kyd", first, 10);
  const fs::path b = Recorded("b.kyd", second, 20);
  ShowPane();
  Pane().Refresh();
  ASSERT_EQ(Model().rowCount(), 2);
  Pane().Table()->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(WaitFor([this] { return frame_->GetFocusedPane() == PaneKind::JournalPane; }));
  Pane().Table()->selectAll();
  ASSERT_EQ(Pane().SelectedDocuments().size(), 2u);

  QPointer<QTimer> watch = OnNextModal<WarningDialog>([](WarningDialog* dialog) { dialog->accept(); });
  frame_->Commands().Action(57607)->trigger();
  if (watch) delete watch;

  const fs::path history = folders_.places.FolderFor(DataKind::History);
  std::map<fs::path, fs::path> copies;  // document -> its history copy
  for (const JournalActionRow& action : Index().Actions())
    if (action.action == JournalAction::Printed) copies[action.document] = action.historyCopy;
  ASSERT_EQ(copies.size(), 2u);
  for (const auto& [document, fields] : {std::pair{a, first}, std::pair{b, second}}) {
    SCOPED_TRACE(document.string());
    const fs::path copy = copies[document];
    ASSERT_FALSE(copy.empty()) << "no history copy recorded";
    EXPECT_EQ(copy.parent_path().parent_path(), history) << copy;
    EXPECT_EQ(copy.filename(), HistoryFileName(FormTitleById("0401060"), "0401060", fields)) << copy;
    const auto kept = LoadDocumentFile(copy, nullptr);
    ASSERT_TRUE(kept.has_value()) << "the copy is on disk: " << copy;
    EXPECT_EQ(FieldValue(kept->fields, "NDOC"), FieldValue(fields, "NDOC"));
    EXPECT_FALSE(fs::exists(folders_.places.ProgramFolder() / copy.parent_path().filename()))
        << "a day folder beside the program's files";
  }
}

}  // namespace

namespace {

std::size_t EntriesIn(const fs::path& folder) {
  std::error_code error;
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder, error), fs::directory_iterator()));
}

// The index is opened once the window is up, not while the window is made: a damaged one
// is still as it was when the window has been built, then moved aside and the user told.
TEST(JournalAtStartTest, ADamagedIndexIsToldOnceTheWindowIsUpNotWhileItIsMade) {
  AppTestFolders folders;
  const fs::path place = folders.places.FolderFor(DataKind::Journal);
  fs::create_directories(place);
  ASSERT_FALSE(ReplaceFileContents(place / kJournalDatabaseName, std::string(8192, '\x5a')));
  auto frame = std::make_unique<MainWindow>(folders.places, folders.profile, folders.LoadBankDirectory(),
                                            folders.ReadSingleTaxPaymentRules());
  EXPECT_EQ(EntriesIn(place), 1u) << "the window was made without opening the index";
  QString told;
  OnNextModal<QMessageBox>([&told](QMessageBox* box) {
    told = box->text();
    box->accept();
  });
  frame->show();
  ASSERT_TRUE(WaitFor([&told] { return !told.isEmpty(); }));
  EXPECT_TRUE(told.contains(QStringLiteral("поврежден"))) << qPrintable(told);
  EXPECT_GT(EntriesIn(place), 1u) << "the damaged index was moved aside";
  ASSERT_TRUE(WaitFor([&frame] { return !frame->JournalOfDocuments().Rebuilding(); }));
}

// The search lines of the panes hidden at start get their clear button when first shown.
TEST(JournalAtStartTest, TheHiddenPanesSearchLineGetsItsClearButtonWhenShown) {
  AppTestFolders folders;
  MainWindow frame(folders.places, folders.profile, folders.LoadBankDirectory(), folders.ReadSingleTaxPaymentRules());
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  QLineEdit* search = frame.JournalList()->SearchLine();
  EXPECT_FALSE(search->isVisible());
  frame.ToggleJournalPane();
  EXPECT_TRUE(search->isVisible());
  EXPECT_TRUE(search->isClearButtonEnabled());
  frame.Document().SetModifiedFlag(false);
}

}  // namespace
