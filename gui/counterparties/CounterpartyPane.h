#pragma once
// The «Контрагенты» pane: the payers and recipients of the current form from the
// counterparty book, a search line over name, INN and account, and Enter to put the
// chosen one into its block of the form. It also keeps the book up to date on every save
// and print, and gives the forms' name and INN fields their completion.

#include <QDockWidget>

#include <vector>

#include "forms/CounterpartyBook.h"

class ActiveDocument;
class FormView;
class QLineEdit;
class QTreeWidget;

class CounterpartyPane : public QDockWidget {
  Q_OBJECT
 public:
  explicit CounterpartyPane(ActiveDocument& frame);

  // The book, read from the groups folder when it is first needed (a file it could not
  // read is told in the status bar then). With several organisations the current one's own
  // part (groups/organisation-<number>/) is read beside the shared one.
  CounterpartyBook& Book();
  // The current organisation changed, or the list of them: the book is read again.
  void OrganisationChanged();
  // Shown with the search line focused (Alt+A).
  void ShowAndSearch();
  // The list again, for the form now active and what the search line holds.
  void Refill();
  QLineEdit* SearchLine() const { return search_; }
  QTreeWidget* List() const { return list_; }

  // Puts a counterparty into its block of the active form; the bank then follows the
  // directory for its BIK.
  void PutIntoForm(const Counterparty& counterparty);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseCurrent();
  void EditParty();

  ActiveDocument& frame_;
  CounterpartyBook book_;
  bool bookLoaded_ = false;
  QLineEdit* search_ = nullptr;
  QTreeWidget* list_ = nullptr;
  std::vector<Counterparty> shown_;
};
