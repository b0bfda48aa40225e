#include "gui/statement/StatementView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/ActiveDocument.h"
#include "core/Clock.h"
#include "forms/CounterpartyBook.h"
#include "gui/journal/DocumentJournal.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"
#include "qt/QtText.h"
#include "gui/counterparties/CounterpartyPane.h"
#include "gui/help/HelpViewer.h"

namespace {

// The match comes before the long texts, so that it is seen without scrolling; the purpose
// takes what is left of the width.
enum Column { BookedOn, Kind, Number, Date, Credited, Debited, Match, CounterpartyName, Purpose, ColumnCount };

enum BalanceColumn {
  BalanceAccount,
  BalancePeriod,
  BalanceOpening,
  BalanceCredited,
  BalanceDebited,
  BalanceClosing,
  BalanceColumnCount
};

// A value of a table cell on one line: line breaks of a statement's purpose as spaces.
QString OneLine(const std::string& text) {
  QString line = ToQString(text);
  line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return line.replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified();
}

// A read-only table whose rows are one line of text high.
void MakeOneLineRows(QTableWidget* table) {
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setWordWrap(false);
  table->setTextElideMode(Qt::ElideRight);
  table->verticalHeader()->hide();
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
}

QTableWidgetItem* SumItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QString MatchCaption(const MatchedOperation& match, const StatementMatch& all) {
  switch (match.match) {
    case OperationMatch::Credit: return QStringLiteral("поступление");
    case OperationMatch::NoSection: return QStringLiteral("нет раздела счёта");
    case OperationMatch::NotInJournal: return QStringLiteral("нет в журнале");
    case OperationMatch::Ours: {
      const QString file = FromFilePath(all.orders.at(match.order).path.filename());
      return (match.marked ? QStringLiteral("исполнен: ") : QStringLiteral("исполнен ранее: ")) + file;
    }
  }
  return {};
}

StatementFileChooser& Chooser() {
  static StatementFileChooser chooser;
  return chooser;
}

// The width of a table's columns but the last (which stretches) and a little of the last.
int TableWidth(const QTableWidget* table) {
  int width = 2 * table->frameWidth();
  for (int column = 0; column + 1 < table->columnCount(); ++column) width += table->columnWidth(column);
  return width + table->fontMetrics().averageCharWidth() * 30;
}

QString Joined(const std::vector<std::string>& lines) {
  QStringList texts;
  for (const std::string& line : lines) texts << ToQString(line);
  return texts.join(QLatin1Char('\n'));
}

}  // namespace

StatementView::StatementView(StatementReadResult statement, StatementCheck check, StatementMatch match,
                             CounterpartyBook* book, QWidget* parent)
    : QDialog(parent), statement_(std::move(statement)), check_(std::move(check)), match_(std::move(match)),
      book_(book) {
  SetHelpPage(*this, "statements");
  setWindowTitle(QStringLiteral("Выписка"));
  auto* layout = new QVBoxLayout(this);
  balances_ = new QTableWidget(static_cast<int>(statement_.accounts.size()), BalanceColumnCount, this);
  QStringList matched;
  balances_->setObjectName(QStringLiteral("StatementBalances"));
  balances_->setAccessibleName(QStringLiteral("Остатки и обороты по счетам"));
  balances_->setHorizontalHeaderLabels({QStringLiteral("Счёт"), QStringLiteral("Период"),
                                        QStringLiteral("Остаток\nна начало"), QStringLiteral("Поступило"),
                                        QStringLiteral("Списано"), QStringLiteral("Остаток\nна конец")});
  MakeOneLineRows(balances_);
  balances_->setSelectionMode(QAbstractItemView::NoSelection);
  balances_->setFocusPolicy(Qt::NoFocus);
  for (std::size_t i = 0; i < statement_.accounts.size(); ++i) {
    const StatementAccount& account = statement_.accounts[i];
    const int row = static_cast<int>(i);
    balances_->setItem(row, BalanceAccount, new QTableWidgetItem(ToQString(account.account)));
    balances_->setItem(row, BalancePeriod,
                       new QTableWidgetItem(ToQString(account.fromDate) + QStringLiteral("–") + ToQString(account.toDate)));
    balances_->setItem(row, BalanceOpening, SumItem(ShownSum(account.opening)));
    balances_->setItem(row, BalanceCredited, SumItem(ShownSum(account.credited)));
    balances_->setItem(row, BalanceDebited, SumItem(ShownSum(account.debited)));
    balances_->setItem(row, BalanceClosing, SumItem(ShownSum(account.closing)));
    QString operations = QStringLiteral("%1, исполнено наших: %2, нет в журнале: %3")
                             .arg(CountedText(check_.accounts[i].operations, kOperationNoun))
                             .arg(match_.accounts[i].ours)
                             .arg(match_.accounts[i].notInJournal);
    if (statement_.accounts.size() > 1) operations.prepend(ToQString(account.account) + QStringLiteral(": "));
    matched << operations;
  }
  balances_->resizeColumnsToContents();
  // As high as its rows (a few accounts at most), no scroll bar for one.
  const int shownRows = std::min(balances_->rowCount(), 4);
  balances_->setFixedHeight(balances_->horizontalHeader()->sizeHint().height() +
                            shownRows * balances_->verticalHeader()->defaultSectionSize() + 2 * balances_->frameWidth() + 2);
  balances_->setVerticalScrollBarPolicy(balances_->rowCount() > shownRows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // A small table as wide as its columns, at the left.
  int columnsWidth = 2 * balances_->frameWidth();
  for (int column = 0; column < BalanceColumnCount; ++column) columnsWidth += balances_->columnWidth(column);
  balances_->setMaximumWidth(columnsWidth + 2);
  balances_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  layout->addWidget(balances_, 0, Qt::AlignLeft);
  matched_ = new QLabel(matched.join(QLatin1Char('\n')), this);
  matched_->setObjectName(QStringLiteral("StatementMatched"));
  layout->addWidget(matched_);

  std::vector<std::string> messages = check_.faults;
  messages.insert(messages.end(), check_.warnings.begin(), check_.warnings.end());
  for (std::size_t i = 0; i < statement_.accounts.size(); ++i)
    for (const JournalDocument& order : match_.accounts[i].withoutOperation)
      messages.push_back(NotInStatementLine(statement_.accounts[i], order));
  if (!match_.error.empty()) messages.push_back(match_.error);
  messages_ = new QLabel(Joined(messages), this);
  messages_->setWordWrap(true);
  // Faults in red: a dark red on a light window, a light one on a dark window.
  if (!check_.faults.empty())
    messages_->setStyleSheet(palette().color(QPalette::Window).lightness() >= 128 ? QStringLiteral("color: #b00000")
                                                                                : QStringLiteral("color: #ff8080"));
  messages_->setVisible(!messages.empty());
  layout->addWidget(messages_);

  filter_ = new QComboBox(this);
  filter_->addItems({QStringLiteral("Все операции"), QStringLiteral("Поступления"), QStringLiteral("Списания"),
                     QStringLiteral("Списания, которых нет в журнале")});
  auto* filterLabel = new QLabel(QStringLiteral("&Показать:"), this);
  filterLabel->setBuddy(filter_);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(filter_);
  filterRow->addStretch();
  layout->addLayout(filterRow);

  table_ = new QTableWidget(0, ColumnCount, this);
  table_->setHorizontalHeaderLabels({QStringLiteral("Проведено"), QStringLiteral("Вид"), QStringLiteral("Номер"),
                                     QStringLiteral("Дата"), QStringLiteral("Поступило"), QStringLiteral("Списано"),
                                     QStringLiteral("Сопоставление"), QStringLiteral("Контрагент"),
                                     QStringLiteral("Назначение")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  MakeOneLineRows(table_);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);

  totals_ = new QLabel(this);
  layout->addWidget(totals_);
  status_ = new QLabel(this);
  layout->addWidget(status_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
  addCounterparty_ = buttons->addButton(QStringLiteral("Добавить в &контрагенты"), QDialogButtonBox::ActionRole);
  addCounterparty_->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(addCounterparty_, &QPushButton::clicked, this, &StatementView::AddCounterparty);
  layout->addWidget(buttons);

  connect(filter_, &QComboBox::currentIndexChanged, this, &StatementView::Fill);
  connect(table_, &QTableWidget::itemSelectionChanged, this, &StatementView::RowChanged);
  Fill();
  // Wide enough for the columns of both tables, within the screen's room for windows; where
  // the balances still do not fit, their table keeps room for its scroll bar.
  const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1000, 560);
  int balancesWidth = 2 * balances_->frameWidth();
  for (int column = 0; column < BalanceColumnCount; ++column) balancesWidth += balances_->columnWidth(column);
  const int margins = layout->contentsMargins().left() + layout->contentsMargins().right() + 4;
  const int width = std::min(std::max({1000, TableWidth(table_) + margins, balancesWidth + margins}), room.width() * 9 / 10);
  if (balancesWidth + margins > width)
    balances_->setFixedHeight(balances_->height() + balances_->horizontalScrollBar()->sizeHint().height());
  resize(width, std::min(560, room.height() * 9 / 10));
}

std::size_t StatementView::OperationOfRow(int row) const {
  const QTableWidgetItem* item = table_->item(row, 0);
  return item == nullptr ? kNoStatementAccount : item->data(Qt::UserRole).toULongLong();
}

void StatementView::Fill() {
  const auto rows = static_cast<StatementRows>(filter_->currentIndex());
  table_->setRowCount(0);
  std::int64_t credited = 0, debited = 0;
  bool overflowed = false;
  int shown = 0;
  for (std::size_t i = 0; i < statement_.operations.size(); ++i) {
    const StatementOperation& operation = statement_.operations[i];
    const MatchedOperation& match = match_.operations[i];
    if ((rows == StatementRows::Credits && operation.debit) || (rows == StatementRows::Debits && !operation.debit) ||
        (rows == StatementRows::NotInJournal && match.match != OperationMatch::NotInJournal))
      continue;
    const int row = table_->rowCount();
    table_->insertRow(row);
    const QString sum = ShownSum(operation.sumKopecks);
    const QString cells[ColumnCount] = {ToQString(operation.bookedOn),
                                        ToQString(operation.kind),
                                        ToQString(operation.number),
                                        ToQString(operation.date),
                                        operation.debit ? QString() : sum,
                                        operation.debit ? sum : QString(),
                                        MatchCaption(match, match_),
                                        OneLine(operation.Counterparty().name),
                                        OneLine(operation.purpose)};
    for (int column = 0; column < ColumnCount; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      if (column == Credited || column == Debited) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (column == CounterpartyName || column == Purpose) item->setToolTip(ToQString(column == Purpose ? operation.purpose : operation.Counterparty().name));
      table_->setItem(row, column, item);
    }
    table_->item(row, 0)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(i));
    if (!AddKopecks(operation.debit ? debited : credited, operation.sumKopecks)) overflowed = true;
    ++shown;
  }
  table_->resizeColumnsToContents();
  // A long name or purpose is cut with «…» (whole in its tool tip), so the columns fit.
  const int longest = table_->fontMetrics().averageCharWidth() * 36;
  table_->setColumnWidth(CounterpartyName, std::min(table_->columnWidth(CounterpartyName), longest));
  const QString operations = CountedText(static_cast<std::uint64_t>(shown), kOperationNoun);
  if (overflowed)
    totals_->setText(QStringLiteral("%1; сумма больше %2, наибольшей, которую программа складывает")
                         .arg(operations, ShownSum(kLargestKopecksTotal)));
  else
    totals_->setText(QStringLiteral("%1; поступило %2, списано %3").arg(operations, ShownSum(credited), ShownSum(debited)));
  RowChanged();
}

void StatementView::RowChanged() {
  const int row = table_->currentRow();
  const std::size_t index = row < 0 || table_->selectedItems().isEmpty() ? kNoStatementAccount : OperationOfRow(row);
  const bool credit = index < statement_.operations.size() && !statement_.operations[index].debit;
  addCounterparty_->setEnabled(book_ != nullptr && credit &&
                               !CounterpartyRecordOf(statement_.operations[index]).empty());
}

void StatementView::AddCounterparty() {
  const int row = table_->currentRow();
  if (row < 0 || book_ == nullptr) return;
  const StatementOperation& operation = statement_.operations.at(OperationOfRow(row));
  std::string failure;
  if (book_->Store(CounterpartyRecordOf(operation), failure))
    status_->setText(QStringLiteral("В контрагенты добавлен: ") + ToQString(operation.Counterparty().name));
  else
    status_->setText(ToQString(failure));
}

void SetStatementFileChooser(StatementFileChooser chooser) { Chooser() = std::move(chooser); }

void LoadStatementFromWindow(ActiveDocument& frame) {
  const QString file = Chooser() ? Chooser()(frame.DialogParent())
                                 : QFileDialog::getOpenFileName(frame.DialogParent(), QStringLiteral("Загрузить выписку"), QString(),
                                                                QStringLiteral("Выписки банка (*.txt);;Все файлы (*)"));
  if (file.isEmpty()) return;
  std::error_code failure;
  const auto bytes = ReadWholeFile(ToFilePath(file), failure);
  if (!bytes) {
    QMessageBox::warning(frame.DialogParent(), QStringLiteral("Выписка"),
                         ToQString(FileErrorMessage("прочитать"_w, ToFilePath(file), failure)));
    return;
  }
  StatementReadResult statement = ReadStatementText(*bytes);
  StatementCheck check = CheckStatement(statement);
  if (!check.usable) {
    QMessageBox::warning(frame.DialogParent(), QStringLiteral("Выписка"), Joined(check.faults));
    return;
  }
  StatementMatch match;
  DocumentJournal& journal = frame.JournalOfDocuments();
  if (Journal* index = journal.Index()) {
    match = MatchStatement(*index, statement, !index->ReadOnly(), CurrentTime());
    if (match.marked > 0) emit journal.changed();
  } else {
    match.accounts.resize(statement.accounts.size());
    for (const StatementOperation& operation : statement.operations) {
      MatchedOperation& unmatched = match.operations.emplace_back();
      if (operation.account == kNoStatementAccount)
        unmatched.match = OperationMatch::NoSection;
      else if (!operation.debit)
        unmatched.match = OperationMatch::Credit;
    }
    match.error = std::string("журнал документов недоступен: исполненные поручения не отмечены"_w);
  }
  CounterpartyPane* pane = frame.Counterparties();
  StatementView view(std::move(statement), std::move(check), std::move(match), pane ? &pane->Book() : nullptr, frame.DialogParent());
  view.exec();
  if (pane) pane->Refill();
}
