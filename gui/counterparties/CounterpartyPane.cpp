#include "gui/counterparties/CounterpartyPane.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "vocab/BankDirectory.h"
#include "gui/ActiveDocument.h"
#include "gui/vocab/VocabularyDialog.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "core/DataPlaces.h"
#include "core/FormIdentity.h"
#include "core/FileAccess.h"
#include "forms/AutoFill.h"
#include "qt/QtText.h"
#include "gui/widgets/SearchLine.h"
#include "gui/help/HelpViewer.h"

namespace {

constexpr int kStatusTimeout = 8000;

QString PartyName(Party party) { return party == Party::Payer ? QStringLiteral("Плательщик") : QStringLiteral("Получатель"); }

}  // namespace

CounterpartyPane::CounterpartyPane(ActiveDocument& frame)
    : QDockWidget(QStringLiteral("Контрагенты"), frame.DialogParent()), frame_(frame) {
  SetHelpPage(*this, "counterparties");
  setObjectName(QStringLiteral("CounterpartyBar"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(2, 2, 2, 2);
  search_ = new QLineEdit(content);
  search_->setPlaceholderText(QStringLiteral("Поиск: наименование, ИНН или счёт"));
  EnableClearButtonWhenShown(*search_);
  list_ = new QTreeWidget(content);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("ИНН"), QStringLiteral("Счёт"),
                          QStringLiteral("Сторона")});
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The INN, the account and the party whole; the name takes the rest.
  for (int column = 1; column < list_->columnCount(); ++column)
    list_->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  auto* edit = new QPushButton(QStringLiteral("Изменить..."), content);
  edit->setToolTip(QStringLiteral("Править и удалять контрагентов выбранной стороны в редакторе справочника"));
  layout->addWidget(search_);
  layout->addWidget(list_, 1);
  layout->addWidget(edit);
  setWidget(content);

  connect(search_, &QLineEdit::textChanged, this, &CounterpartyPane::Refill);
  connect(list_, &QTreeWidget::itemActivated, this, [this] { ChooseCurrent(); });
  connect(edit, &QPushButton::clicked, this, &CounterpartyPane::EditParty);
  search_->installEventFilter(this);
  list_->installEventFilter(this);
}

CounterpartyBook& CounterpartyPane::Book() {
  // The own requisites may have changed in the settings since the last look.
  book_.SetOwnInns(OwnOrganisationInns(frame_.Profile()));
  if (bookLoaded_) return book_;
  bookLoaded_ = true;
  if (const std::error_code error = frame_.Places().CreateFolder(DataKind::Groups); error)
    frame_.ShowStatusMessage(
        QStringLiteral("Папка справочников контрагентов недоступна: %1").arg(ToQString(FileErrorReason(error))),
        kStatusTimeout);
  book_.Load(frame_.Places().FolderFor(DataKind::Groups));
  for (const std::string& problem : book_.Problems()) frame_.ShowStatusMessage(ToQString(problem), kStatusTimeout);
  return book_;
}

void CounterpartyPane::ShowAndSearch() {
  show();
  raise();
  Refill();
  search_->setFocus(Qt::ShortcutFocusReason);
  search_->selectAll();
}

void CounterpartyPane::Refill() {
  FormView* form = frame_.GetActiveForm();
  list_->clear();
  shown_.clear();
  if (form == nullptr) return;
  const auto typed = ToCp1251(search_->text().trimmed()).value_or(std::string());
  shown_ = Book().Search(form->GetFormId(), std::nullopt, typed, Book().Size());
  QList<QTreeWidgetItem*> items;
  for (const Counterparty& counterparty : shown_)
    items << new QTreeWidgetItem({ToQString(counterparty.name), ToQString(counterparty.inn),
                                  ToQString(counterparty.account), PartyName(counterparty.party)});
  list_->addTopLevelItems(items);
  if (!items.isEmpty()) list_->setCurrentItem(items.front());
}

bool CounterpartyPane::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == search_ && enter) {
      ChooseCurrent();
      return true;
    }
    // The arrows walk the list while the search line keeps the typing.
    if (watched == search_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
      QCoreApplication::sendEvent(list_, event);
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      frame_.FocusActiveForm();
      return true;
    }
  }
  return QDockWidget::eventFilter(watched, event);
}

void CounterpartyPane::ChooseCurrent() {
  const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) return;
  PutIntoForm(shown_[static_cast<std::size_t>(row)]);
  frame_.FocusActiveForm();
}

void CounterpartyPane::PutIntoForm(const Counterparty& counterparty) {
  FormView* form = frame_.GetActiveForm();
  if (form == nullptr || form->GetFormId() != counterparty.formId) return;
  FieldMap fields = CounterpartyFields(counterparty);
  // The directory's name and account of the BIK win over the stored ones.
  const bool payer = counterparty.party == Party::Payer;
  std::string found;
  if (frame_.BankDirectoryInUse().NameByBik(counterparty.bik, found)) fields[payer ? "BPLT_NAME" : "BPOL_NAME"] = found;
  found.clear();
  if (frame_.BankDirectoryInUse().AccountByBik(counterparty.bik, found)) fields[payer ? "BPLT_ACC" : "BPOL_ACC"] = found;
  form->UpdateFields(true);
  form->SetFieldMap(fields);
  form->UpdateFields(false);
  form->SetModified(true);
  frame_.Document().SetModifiedFlag(true);
}

void CounterpartyPane::EditParty() {
  FormView* form = frame_.GetActiveForm();
  if (form == nullptr) return;
  const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  const Party party = row >= 0 && static_cast<std::size_t>(row) < shown_.size()
                          ? shown_[static_cast<std::size_t>(row)].party
                          : (form->GetFormId() == kPaymentOrderId ? Party::Recipient : Party::Payer);
  VocabularyTable* table = Book().Table(form->GetFormId(), party);
  if (table == nullptr) {
    frame_.ShowStatusMessage(QStringLiteral("В справочнике этой стороны пока нет контрагентов"), kStatusTimeout);
    return;
  }
  VocabularyDialog dialog(table, frame_.DialogParent());
  if (dialog.exec() == QDialog::Accepted && dialog.Edited() != nullptr) {
    std::error_code error;
    if (!table->Save({}, error))
      frame_.ShowStatusMessage(
          QStringLiteral("Не удалось записать справочник контрагентов: %1").arg(ToQString(FileErrorReason(error))),
          kStatusTimeout);
  }
  Book().Reindex();
  Refill();
}
