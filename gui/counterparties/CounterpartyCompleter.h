#pragma once
// Completion from the counterparty book while the counterparty's name or INN is typed:
// in the payment order the recipient's, in the payment request the payer's. The list
// offers each account of a counterparty; choosing one fills the whole block.

#include <QObject>

#include <string>
#include <vector>

#include "forms/CounterpartyBook.h"

class FormView;
class CounterpartyPane;
class QCompleter;
class QStringListModel;
class QWidget;

class CounterpartyCompleter : public QObject {
  Q_OBJECT
 public:
  CounterpartyCompleter(FormView& form, CounterpartyPane& pane);

  QCompleter* Completer() const { return completer_; }
  // What the list offers now, in its order.
  const std::vector<Counterparty>& Offered() const { return offered_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Offer(QWidget* edit, const QString& typed);
  void Choose(int row);

  FormView& form_;
  CounterpartyPane& pane_;
  Party party_;
  QCompleter* completer_ = nullptr;
  QStringListModel* model_ = nullptr;
  std::vector<Counterparty> offered_;
  bool filling_ = false;
};
