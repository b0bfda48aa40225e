#pragma once
// The journal pane «Журнал»: a tree of periods (year, month, day) beside the table of the
// documents, a search line that filters as it is typed, filters by form and last action.
// Enter or a double click on a row asks to open that document.

#include <QWidget>

#include <filesystem>
#include <optional>
#include <vector>

#include "journal/Journal.h"

class JournalTableModel;
class QComboBox;
class QLineEdit;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class ApplicationProfile;

class JournalPane : public QWidget {
  Q_OBJECT
 public:
  // `profile`: the settings of the journal (how many days an order may wait for its
  // statement); it outlives the pane.
  explicit JournalPane(const ApplicationProfile& profile, QWidget* parent = nullptr);

  // The index shown (none: empty); read again at once.
  void SetJournal(Journal* journal);
  // The tree and the table read again, the period and the selection kept where they can be.
  void Refresh();

  // The documents of the selected rows, in table order; the current row's when none is selected.
  std::vector<std::filesystem::path> SelectedDocuments() const;
  // The document of the current row, if there is one.
  std::optional<JournalDocument> CurrentDocument() const;
  // The count and sum of the selected rows, or of all rows the filter finds when none is.
  QString Summary() const;

  QLineEdit* SearchLine() const { return search_; }
  QTableView* Table() const { return table_; }
  QTreeWidget* Periods() const { return periods_; }
  QComboBox* FormFilter() const { return form_; }
  QComboBox* ActionFilter() const { return action_; }
  QComboBox* OrganisationFilter() const { return organisation_; }
  // The organisation the pane can keep to: `caption` and its INN (1251). With `chosen` the
  // pane shows its documents only, otherwise every organisation's («Все организации»); an
  // empty INN leaves the choice «Все организации» alone.
  void SetOrganisation(const QString& caption, const std::string& inn, bool chosen);
  JournalTableModel* Model() const { return model_; }

 signals:
  void openRequested(const std::filesystem::path& document);
  void summaryChanged(const QString& summary);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The form and last action chosen in the lists.
  JournalFilter ListsFilter() const;
  void ApplyFilter();
  void FillPeriods();
  void OpenCurrent();

  const ApplicationProfile& profile_;
  Journal* journal_ = nullptr;
  QLineEdit* search_ = nullptr;
  QComboBox* form_ = nullptr;
  QComboBox* action_ = nullptr;
  QComboBox* organisation_ = nullptr;
  QTreeWidget* periods_ = nullptr;
  QTableView* table_ = nullptr;
  JournalTableModel* model_ = nullptr;
  bool filling_ = false;
};
