// The «Выписка» view: balances on top, operations with their match, the filter and its
// totals, and an incoming payment's payer put into the counterparty book.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

#include <QAction>

#include "tests/gui/AppTestFolders.h"
#include "gui/MainWindow.h"
#include "gui/PaymentDocument.h"
#include "gui/CommandTable.h"
#include "forms/CounterpartyBook.h"
#include "store/DocumentFile.h"
#include "gui/journal/DocumentJournal.h"
#include "gui/MainWindowCommands.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/PaletteContrast.h"
#include "tests/common/WaitFor.h"
#include "qt/QtText.h"
#include "gui/statement/StatementView.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

// A text with its sums' group spaces non-breaking, as the view writes them.
QString Sum(const char* utf8) {
  QString text = QString::fromUtf8(utf8);
  for (int i = 1; i + 1 < text.size(); ++i)
    if (text[i] == QLatin1Char(' ') && text[i - 1].isDigit() && text[i + 1].isDigit()) text[i] = QChar(0x00A0);
  return text;
}

QStringList BalanceRow(const StatementView& view, int row) {
  QStringList cells;
  for (int column = 0; column < view.Balances()->columnCount(); ++column)
    cells << view.Balances()->item(row, column)->text();
  return cells;
}

class StatementViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    statement_ = ReadStatementText(
        ReadBytes(std::filesystem::path(VYR_TEST_DATA_DIR) / "exchange" / "samples" / "kilylabs_one_day.txt"));
    check_ = CheckStatement(statement_);
    std::string error;
    journal_ = Journal::Open(folder_ / "journal", &error);
    ASSERT_TRUE(journal_) << U(error);
    match_ = MatchStatement(*journal_, statement_, true, 1000);
    book_.Load(folder_ / "counterparties");
  }

  int RowOf(const StatementView& view, bool debit) {
    for (int row = 0; row < view.Operations()->rowCount(); ++row)
      if (statement_.operations[view.OperationOfRow(row)].debit == debit) return row;
    return -1;
  }

  TemporaryFolder folder_;
  StatementReadResult statement_;
  StatementCheck check_;
  std::unique_ptr<Journal> journal_;
  StatementMatch match_;
  CounterpartyBook book_;
};

TEST_F(StatementViewTest, ShowsTheBalancesAndEveryOperationWithItsMatch) {
  StatementView view(statement_, check_, match_, &book_);
  EXPECT_EQ(view.windowTitle(), QStringLiteral("Выписка"));
  const QStringList headers = {"Счёт", "Период", "Остаток\nна начало", "Поступило", "Списано", "Остаток\nна конец"};
  ASSERT_EQ(view.Balances()->columnCount(), headers.size());
  for (int column = 0; column < headers.size(); ++column)
    EXPECT_EQ(view.Balances()->horizontalHeaderItem(column)->text(), headers[column]);
  ASSERT_EQ(view.Balances()->rowCount(), 1);
  EXPECT_EQ(BalanceRow(view, 0), (QStringList{"40702810200000000001", "11.01.2016–11.01.2016", Sum("45 329,91"),
                                              Sum("40 000,00"), Sum("41 184,00"), Sum("44 145,91")}));
  EXPECT_EQ(view.Matched()->text(), QStringLiteral("13 операций, исполнено наших: 0, нет в журнале: 10"));
  ASSERT_EQ(view.Operations()->rowCount(), 13);
  EXPECT_EQ(view.Operations()->item(0, 1)->text(), QStringLiteral("Банковский ордер"));
  EXPECT_EQ(view.Operations()->item(0, 5)->text(), QStringLiteral("83,23"));
  EXPECT_EQ(view.Operations()->item(0, 6)->text(), QStringLiteral("нет в журнале"));
  EXPECT_EQ(view.Totals()->text(), Sum("13 операций; поступило 40 000,00, списано 41 184,00"));
}

// Shown at its own size, the view shows every column up to the match without scrolling
// sideways, each row one line high, and the balances without a scroll bar.
TEST_F(StatementViewTest, ItsColumnsFitAndItsRowsAreOneLineHigh) {
  StatementView view(statement_, check_, match_, &book_);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QTableWidget* table = view.Operations();
  const int oneLine = table->fontMetrics().height();
  for (int row = 0; row < table->rowCount(); ++row)
    EXPECT_LT(table->rowHeight(row), 2 * oneLine) << "row " << row;
  // The match column (and all before it) ends inside the visible part of the table.
  const int matchRight = table->columnViewportPosition(6) + table->columnWidth(6);
  EXPECT_LE(matchRight, table->viewport()->width());
  EXPECT_GE(table->columnViewportPosition(6), 0);
  for (int column = 0; column < 6; ++column)
    EXPECT_GE(table->columnWidth(column), table->fontMetrics().horizontalAdvance(table->item(0, column)->text()))
        << "column " << column << " shows " << table->item(0, column)->text().toStdString() << " whole";
  QTableWidget* balances = view.Balances();
  EXPECT_LT(balances->rowHeight(0), 2 * oneLine);
  EXPECT_FALSE(balances->verticalScrollBar()->isVisible());
  EXPECT_FALSE(balances->horizontalScrollBar()->isVisible()) << "every balance column seen";
  EXPECT_GE(balances->viewport()->height(), balances->rowHeight(0)) << "the row is seen whole";
}

// Faults stand out in red and read well against the window, dark or light.
TEST_F(StatementViewTest, FaultsReadWellUnderADarkAndALightPalette) {
  StatementCheck faulty = check_;
  faulty.faults.push_back(W("Остаток на конец не сходится с операциями"));
  const QPalette saved = QApplication::palette();
  for (const QPalette& palette : {DarkFusionPalette(), QApplication::style()->standardPalette()}) {
    QApplication::setPalette(palette);
    StatementView view(statement_, faulty, match_, &book_);
    view.resize(800, 600);
    const QImage shown = view.Messages()->grab().toImage();
    const SampledText sample = SampleText(shown);
    EXPECT_EQ(sample.background.rgb(), palette.color(QPalette::Window).rgb());
    EXPECT_GT(sample.ink.red(), sample.ink.green() + 40) << "in red";
    EXPECT_GE(sample.Contrast(), 4.5) << "window lightness " << palette.color(QPalette::Window).lightness();
  }
  QApplication::setPalette(saved);
}

TEST_F(StatementViewTest, TheFilterShowsOneKindOfRowsWithItsTotals) {
  StatementView view(statement_, check_, match_, &book_);
  const struct {
    StatementRows rows;
    int count;
    const char* totals;
  } cases[] = {
      {StatementRows::Credits, 3, "3 операции; поступило 40 000,00, списано 0,00"},
      {StatementRows::Debits, 10, "10 операций; поступило 0,00, списано 41 184,00"},
      {StatementRows::NotInJournal, 10, "10 операций; поступило 0,00, списано 41 184,00"},
      {StatementRows::All, 13, "13 операций; поступило 40 000,00, списано 41 184,00"},
  };
  for (const auto& c : cases) {
    view.Filter()->setCurrentIndex(static_cast<int>(c.rows));
    EXPECT_EQ(view.Operations()->rowCount(), c.count) << c.totals;
    EXPECT_EQ(view.Totals()->text(), Sum(c.totals));
  }
}

TEST_F(StatementViewTest, ThePayerOfAnIncomingPaymentGoesIntoTheCounterpartyBook) {
  StatementView view(statement_, check_, match_, &book_);
  const int debit = RowOf(view, true), credit = RowOf(view, false);
  ASSERT_GE(debit, 0);
  ASSERT_GE(credit, 0);
  view.Operations()->selectRow(debit);
  EXPECT_FALSE(view.AddCounterpartyButton()->isEnabled()) << "a debit has no payer of ours to add";
  view.Operations()->selectRow(credit);
  ASSERT_TRUE(view.AddCounterpartyButton()->isEnabled());
  const std::size_t before = book_.Size();
  QTest::mouseClick(view.AddCounterpartyButton(), Qt::LeftButton);
  EXPECT_EQ(book_.Size(), before + 1);
  const StatementOperation& operation = statement_.operations[view.OperationOfRow(credit)];
  const auto found = book_.Search("0401060", Party::Recipient, operation.payer.inn);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].account, operation.payer.account);
  EXPECT_EQ(found[0].name, operation.payer.name);
}

// The menu command on the window: the statement of a saved order marks it in the window's
// journal and opens the view; a file that is not a statement is refused.
TEST(StatementWindowTest, TheMenuCommandMarksTheOrderInTheJournalAndShowsTheView) {
  AppTestFolders folders;
  auto frame = std::make_unique<MainWindow>(folders.places, folders.profile, folders.LoadBankDirectory(),
                                            folders.ReadSingleTaxPaymentRules());
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  Journal* index = frame->JournalOfDocuments().Index();
  ASSERT_NE(index, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !frame->JournalOfDocuments().Rebuilding() && !index->NeedsRebuild(); }));
  const FieldMap fields = {{"NDOC", "14"}, {"DOC_DATE", "20.08.2018"}, {"PLAT_ACC", "40702810400000004583"},
                           {"SUM_NUMB", "100014-50"}};
  const auto file = folders.folder / "14.kyd";
  ASSERT_TRUE(SaveDocumentFile(file, "0401060", fields, nullptr));
  ASSERT_TRUE(index->Record({JournalAction::Saved, 1, file, {}, {"0401060", fields}}, nullptr));
  const auto statementFile = folders.folder / "kl_to_1c.txt";
  WriteBytes(statementFile, W("1CClientBankExchange\nСекцияРасчСчет\nДатаНачала=21.08.2018\nДатаКонца=21.08.2018\n"
                              "РасчСчет=40702810400000004583\nНачальныйОстаток=200000\nВсегоПоступило=0\n"
                              "ВсегоСписано=100014.50\nКонечныйОстаток=99985.50\nКонецРасчСчет\n"
                              "СекцияДокумент=Платежное поручение\nНомер=14\nДата=20.08.2018\nСумма=100014.50\n"
                              "ПлательщикСчет=40702810400000004583\nДатаСписано=21.08.2018\nКонецДокумента\n"));
  SetStatementFileChooser([&statementFile](QWidget*) { return FromFilePath(statementFile); });

  QString balances, match;
  QPointer<QTimer> watch = OnNextModal<StatementView>([&](StatementView* view) {
    balances = view->Matched()->text();
    match = view->Operations()->item(0, 6)->text();
    view->reject();
  });
  frame->Commands().Action(kLoadStatementCommand)->trigger();
  if (watch) delete watch;
  EXPECT_EQ(balances, QStringLiteral("1 операция, исполнено наших: 1, нет в журнале: 0"));
  EXPECT_EQ(match, QStringLiteral("исполнен: 14.kyd"));
  const auto rows = index->Find({});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].lastAction, JournalAction::Executed);

  WriteBytes(statementFile, "not a statement");
  QString refusal;
  watch = OnNextModal<QMessageBox>([&](QMessageBox* box) {
    refusal = box->text();
    box->accept();
  });
  frame->Commands().Action(kLoadStatementCommand)->trigger();
  if (watch) delete watch;
  EXPECT_FALSE(refusal.isEmpty());
  SetStatementFileChooser({});
  frame->Document().SetModifiedFlag(false);
}

}  // namespace
