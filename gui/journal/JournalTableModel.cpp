#include "gui/journal/JournalTableModel.h"

#include "core/FormIdentity.h"
#include "qt/QtText.h"

namespace {

constexpr JournalColumn kSortColumns[] = {JournalColumn::Date,      JournalColumn::Number,       JournalColumn::Form,
                                          JournalColumn::Recipient, JournalColumn::RecipientInn, JournalColumn::Sum,
                                          JournalColumn::Purpose,   JournalColumn::LastAction};

QString ShownForm(const JournalDocument& document) {
  if (!document.readable) return QStringLiteral("нечитаемый");
  if (document.formId == kPaymentOrderId) return QStringLiteral("Поручение");
  if (document.formId == kPaymentRequestId) return QStringLiteral("Требование");
  return QString::fromStdString(document.formId);
}

}  // namespace

JournalTableModel::JournalTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void JournalTableModel::SetJournal(Journal* journal) {
  journal_ = journal;
  Refresh();
}

void JournalTableModel::SetFilter(const JournalFilter& filter) {
  const JournalColumn sortBy = filter_.sortBy;
  const bool descending = filter_.descending;
  filter_ = filter;
  filter_.sortBy = sortBy;
  filter_.descending = descending;
  Refresh();
}

void JournalTableModel::Refresh() {
  beginResetModel();
  rows_.clear();
  totals_ = {};
  if (journal_) {
    std::string error;
    totals_ = journal_->Totals(filter_, &error);
    JournalFilter page = filter_;
    page.offset = 0;
    page.limit = kPageSize;
    if (error.empty()) rows_ = journal_->Find(page, &error);
    if (!error.empty()) emit readFailed(ToQString(error));
  }
  endResetModel();
}

const JournalDocument* JournalTableModel::Document(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? &rows_[static_cast<std::size_t>(row)] : nullptr;
}

int JournalTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int JournalTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant JournalTableModel::data(const QModelIndex& index, int role) const {
  const JournalDocument* document = Document(index.row());
  if (document == nullptr) return {};
  if (role == Qt::TextAlignmentRole && index.column() == SumColumn)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::ToolTipRole) {
    if (index.column() == PurposeColumn) return ToQString(document->purpose);
    return FromFilePath(document->path);
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case DateColumn: return QString::fromStdString(DocumentDateFromDay(document->day));
    case NumberColumn: return ToQString(document->number);
    case FormColumn: return ShownForm(*document);
    case RecipientColumn: return ToQString(document->recipientName);
    case InnColumn: return ToQString(document->recipientInn);
    case SumColumn: return document->readable ? ShownSum(document->sumKopecks) : QString();
    case PurposeColumn: return ToQString(document->purpose).simplified();
    case ActionColumn: return document->lastAction ? ToQString(ActionCaption(*document->lastAction)) : QString();
    default: return {};
  }
}

QVariant JournalTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kTitles[] = {"Дата", "Номер", "Форма", "Получатель", "ИНН", "Сумма", "Назначение",
                                        "Последнее действие"};
  return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

bool JournalTableModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && journal_ && rows_.size() < totals_.count;
}

void JournalTableModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  JournalFilter page = filter_;
  page.offset = rows_.size();
  page.limit = kPageSize;
  std::string error;
  std::vector<JournalDocument> more = journal_->Find(page, &error);
  if (more.empty()) {
    // The index changed under the view: what it holds now is read at the next refresh.
    totals_.count = rows_.size();
    if (!error.empty()) emit readFailed(ToQString(error));
    return;
  }
  beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows_.size() + more.size() - 1));
  for (JournalDocument& document : more) rows_.push_back(std::move(document));
  endInsertRows();
}

void JournalTableModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= ColumnCount) return;
  filter_.sortBy = kSortColumns[column];
  filter_.descending = order == Qt::DescendingOrder;
  Refresh();
}
