#include "gui/counterparties/CounterpartyCompleter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringListModel>

#include "gui/form/FormView.h"
#include "gui/counterparties/CounterpartyPane.h"
#include "core/FormIdentity.h"
#include "qt/QtText.h"

namespace {

// The order's recipient (1012 name, 1006 INN); the request's payer (1004 name, 1003 INN).
struct CompletedControls {
  int name;
  int inn;
};

constexpr std::size_t kOfferedAtMost = 20;

}  // namespace

CounterpartyCompleter::CounterpartyCompleter(FormView& form, CounterpartyPane& pane)
    : QObject(&form), form_(form), pane_(pane) {
  const bool order = form.GetFormId() == kPaymentOrderId;
  party_ = order ? Party::Recipient : Party::Payer;
  const CompletedControls controls = order ? CompletedControls{1012, 1006} : CompletedControls{1004, 1003};

  model_ = new QStringListModel(this);
  completer_ = new QCompleter(model_, this);
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this](const QModelIndex& index) { Choose(index.row()); });
  // Enter in a multi-line name would start a new line before the list saw it.
  completer_->popup()->installEventFilter(this);

  if (auto* name = qobject_cast<QPlainTextEdit*>(form.Control(controls.name))) {
    connect(name, &QPlainTextEdit::textChanged, this, [this, name] {
      if (!filling_ && name->hasFocus()) Offer(name, name->toPlainText());
    });
  }
  if (auto* inn = qobject_cast<QLineEdit*>(form.Control(controls.inn))) {
    connect(inn, &QLineEdit::textEdited, this, [this, inn](const QString& text) {
      if (!filling_) Offer(inn, text);
    });
  }
}

bool CounterpartyCompleter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == completer_->popup() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QModelIndex current = completer_->popup()->currentIndex();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
      completer_->popup()->hide();
      Choose(current.row());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void CounterpartyCompleter::Choose(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= offered_.size()) return;
  const Counterparty chosen = offered_[static_cast<std::size_t>(row)];
  filling_ = true;
  pane_.PutIntoForm(chosen);
  filling_ = false;
}

void CounterpartyCompleter::Offer(QWidget* edit, const QString& typed) {
  const auto text = ToCp1251(typed.trimmed());
  offered_.clear();
  if (text && !text->empty()) offered_ = pane_.Book().Search(form_.GetFormId(), party_, *text, kOfferedAtMost);
  if (offered_.empty()) {
    completer_->popup()->hide();
    return;
  }
  QStringList labels;
  for (const Counterparty& counterparty : offered_) labels << ToQString(CounterpartyLabel(counterparty));
  model_->setStringList(labels);
  completer_->setWidget(edit);
  // Under the whole field (a multi-line name too), never over what is being typed; where the
  // screen has no room below, the list opens above it.
  QRect at(0, 0, edit->width(), edit->height());
  at.setWidth(std::max(edit->width(), completer_->popup()->sizeHintForColumn(0) + 24));
  completer_->complete(at);
}
