#include "gui/statement/StatementView.h"

#include "store/Organisations.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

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

enum Column { BookedOn, Kind, Number, Date, Credited, Debited, Counterparty, Purpose, Match, ColumnCount };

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
  std::vector<std::string> balances;
  for (std::size_t i = 0; i < statement_.accounts.size(); ++i)
    balances.push_back(StatementAccountLine(statement_.accounts[i], check_.accounts[i], match_.accounts[i]));
  balances_ = new QLabel(Joined(balances), this);
  balances_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(balances_);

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
                                     QStringLiteral("Контрагент"), QStringLiteral("Назначение"),
                                     QStringLiteral("Сопоставление")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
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
  resize(1000, 560);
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
    const QString sum = ToQString(KopecksText(operation.sumKopecks));
    const QString cells[ColumnCount] = {ToQString(operation.bookedOn),
                                        ToQString(operation.kind),
                                        ToQString(operation.number),
                                        ToQString(operation.date),
                                        operation.debit ? QString() : sum,
                                        operation.debit ? sum : QString(),
                                        ToQString(operation.Counterparty().name),
                                        ToQString(operation.purpose),
                                        MatchCaption(match, match_)};
    for (int column = 0; column < ColumnCount; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      if (column == Credited || column == Debited) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(row, column, item);
    }
    table_->item(row, 0)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(i));
    if (!AddKopecks(operation.debit ? debited : credited, operation.sumKopecks)) overflowed = true;
    ++shown;
  }
  table_->resizeColumnsToContents();
  if (overflowed)
    totals_->setText(QStringLiteral("Операций: %1; сумма больше %2, наибольшей, которую программа складывает")
                         .arg(shown)
                         .arg(ToQString(KopecksText(kLargestKopecksTotal))));
  else
    totals_->setText(QStringLiteral("Операций: %1; поступило %2, списано %3")
                         .arg(shown)
                         .arg(ToQString(KopecksText(credited)), ToQString(KopecksText(debited))));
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

namespace {

// The statement is of the organisation that holds its account: that one becomes current, so
// the journal shows the orders the statement is matched with. The status bar says whose it
// is, or that no organisation of the list holds the account.
void FollowOrganisationOfStatement(ActiveDocument& frame, const StatementReadResult& statement) {
  if (statement.accounts.empty()) return;
  OrganisationBook& book = frame.Organisations();
  for (const StatementAccount& account : statement.accounts) {
    if (const Organisation* owner = book.OwnerOfAccount(account.account)) {
      const int id = owner->id;
      const QString caption = ToQString(owner->Caption());
      if (id != book.CurrentId()) frame.SwitchOrganisation(id);
      frame.ShowStatusMessage(QStringLiteral("Выписка организации %1").arg(caption));
      return;
    }
  }
  frame.ShowStatusMessage(QStringLiteral("Счёт выписки %1 не принадлежит ни одной организации списка")
                              .arg(ToQString(statement.accounts.front().account)));
}

}  // namespace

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
  FollowOrganisationOfStatement(frame, statement);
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
