#pragma once
// The journal pane's table: the documents the filter finds, read from the index a page at a
// time as the view scrolls, sorted by the index on any column.

#include <QAbstractTableModel>

#include <vector>

#include "journal/Journal.h"

class JournalTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { DateColumn, NumberColumn, FormColumn, RecipientColumn, InnColumn, SumColumn, PurposeColumn,
                ActionColumn, ColumnCount };
  static constexpr int kPageSize = 500;

  explicit JournalTableModel(QObject* parent = nullptr);

  // The index read (none: an empty table); `filter` without its sort, offset and limit.
  void SetJournal(Journal* journal);
  void SetFilter(const JournalFilter& filter);
  const JournalFilter& Filter() const { return filter_; }
  // Reads the first page again (after a change of the index).
  void Refresh();

  const JournalDocument* Document(int row) const;
  // Every document the filter finds, loaded or not.
  const JournalTotals& Totals() const { return totals_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  void sort(int column, Qt::SortOrder order) override;

 signals:
  // The index could not be read (the reason for the user).
  void readFailed(const QString& reason);

 private:
  Journal* journal_ = nullptr;
  JournalFilter filter_;
  std::vector<JournalDocument> rows_;
  JournalTotals totals_;
};
