#pragma once
// «Файл → Загрузить выписку...»: a bank statement read, checked and matched with the journal
// (its executed orders marked), then shown in the «Выписка» view: a small table of each
// account's period and balances on top, the faults and warnings, the operations below with their match, a filter and totals;
// «Добавить в контрагенты» puts the payer of an incoming payment into the counterparty book.

#include <QDialog>

#include <functional>

#include "exchange/BankStatement.h"
#include "journal/StatementMatching.h"

class ActiveDocument;
class CounterpartyBook;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

enum class StatementRows { All, Credits, Debits, NotInJournal };

class StatementView : public QDialog {
  Q_OBJECT
 public:
  StatementView(StatementReadResult statement, StatementCheck check, StatementMatch match, CounterpartyBook* book,
                QWidget* parent = nullptr);

  QTableWidget* Operations() const { return table_; }
  QComboBox* Filter() const { return filter_; }
  // One row an account: Счёт, Период, Остаток на начало, Поступило, Списано, Остаток на конец.
  QTableWidget* Balances() const { return balances_; }
  // Under it, each account's operations and their match with the journal.
  QLabel* Matched() const { return matched_; }
  QLabel* Totals() const { return totals_; }
  QLabel* Messages() const { return messages_; }
  QPushButton* AddCounterpartyButton() const { return addCounterparty_; }
  // The operation of a table row (an index into the statement's operations).
  std::size_t OperationOfRow(int row) const;

 private:
  void Fill();
  void RowChanged();
  void AddCounterparty();

  StatementReadResult statement_;
  StatementCheck check_;
  StatementMatch match_;
  CounterpartyBook* book_;
  QTableWidget* balances_ = nullptr;
  QLabel* matched_ = nullptr;
  QLabel* messages_ = nullptr;
  QComboBox* filter_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* totals_ = nullptr;
  QPushButton* addCounterparty_ = nullptr;
  QLabel* status_ = nullptr;
};

// The file for «Загрузить выписку...» (tests answer it); a file dialog when none is set.
using StatementFileChooser = std::function<QString(QWidget* parent)>;
void SetStatementFileChooser(StatementFileChooser chooser);

// The menu command: asks for the file, reads and checks it, marks the executed orders in
// the window's journal and shows the view (modal). A file that is not a statement is refused
// with its reason.
void LoadStatementFromWindow(ActiveDocument& frame);
