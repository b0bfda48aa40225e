#include "gui/organisations/OrganisationDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/CodePage.h"
#include "core/FormIdentity.h"
#include "forms/PaymentControls.h"
#include "gui/form/FormView.h"
#include "gui/form/PaymentFormActions.h"
#include "core/PaymentRules.h"
#include "qt/QtText.h"
#include "vocab/BankDirectory.h"

namespace {

enum AccountColumn { kNumberColumn, kBikColumn, kBankColumn, kCorrColumn, kAccountColumns };

QString Caption(const Organisation& organisation) { return ToQString(organisation.Caption()); }

std::string Text(const QString& text) { return ToCp1251(text.trimmed()).value_or(std::string()); }

QString Cell(const QTableWidget& table, int row, int column) {
  const QTableWidgetItem* item = table.item(row, column);
  return item ? item->text().trimmed() : QString();
}

// The bank of a BIK from the directory: its name and correspondent account.
std::optional<std::pair<std::string, std::string>> BankOf(const BankDirectory& directory, std::string_view bik) {
  const std::optional<BankRecord> bank = directory.Find(bik);
  if (!bank) return std::nullopt;
  std::string corr;
  for (const BankAccount& account : bank->accounts)
    if (account.type == "CRSA" && account.dateOut.empty()) corr = account.number;
  return std::make_pair(bank->text, corr);
}

}  // namespace

OrganisationCombo::OrganisationCombo(const OrganisationBook& book, std::function<void(int id)> chosen, QWidget* parent)
    : QComboBox(parent), book_(book), chosen_(std::move(chosen)) {
  setObjectName(QStringLiteral("OrganisationCombo"));
  setAccessibleName(QStringLiteral("Текущая организация"));
  setToolTip(QStringLiteral("Текущая организация (Ctrl+Shift+O)"));
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (chosen_) chosen_(itemData(index).toInt());
  });
  Refill();
}

void OrganisationCombo::Refill() {
  const QSignalBlocker quiet(this);
  clear();
  for (const Organisation& organisation : book_.All()) addItem(Caption(organisation), organisation.id);
  setCurrentIndex(findData(book_.CurrentId()));
}

void PutOwnAccountIntoForm(FormView& form, const OrganisationAccount& account, const BankDirectory& directory) {
  const bool request = form.GetFormId() == kPaymentRequestId;
  const payment_controls::BankFillControls bank =
      request ? payment_controls::kRecipientBank : payment_controls::kPayerBank;
  constexpr int kOrderAccount = 1005;    // PLAT_ACC
  constexpr int kRequestAccount = 1013;  // POLU_ACC
  form.SetControlText(request ? kRequestAccount : kOrderAccount, account.number);
  form.SetControlText(bank.bic, account.bik);
  form.SetControlText(bank.name, {});
  form.SetControlText(bank.account, {});
  FillBankFromDirectory(form, directory, bank);
  if (form.ControlText(bank.name).empty()) form.SetControlText(bank.name, account.bankName);
  if (form.ControlText(bank.account).empty()) form.SetControlText(bank.account, account.corrAccount);
}

OwnAccountCombo::OwnAccountCombo(OrganisationBook& book, const BankDirectory& directory, QWidget* parent)
    : QComboBox(parent), book_(book), directory_(directory) {
  setObjectName(QStringLiteral("OwnAccountCombo"));
  setAccessibleName(QStringLiteral("Счёт организации"));
  setToolTip(QStringLiteral("Счёт организации в документе"));
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QComboBox::activated, this, [this](int row) { Choose(row); });
}

void OwnAccountCombo::Refill(FormView* form) {
  form_ = form;
  const QSignalBlocker quiet(this);
  clear();
  const std::optional<Organisation> current = book_.Current();
  if (current == std::nullopt || form == nullptr) {
    setEnabled(false);
    return;
  }
  for (const OrganisationAccount& account : current->accounts) {
    QString text = ToQString(account.number);
    if (!account.bankName.empty()) text += QStringLiteral(" — ") + ToQString(account.bankName);
    addItem(text, ToQString(account.number));
  }
  const OrganisationAccount* shown = current->AccountFor(form->GetFormId());
  setCurrentIndex(shown ? findData(ToQString(shown->number)) : -1);
  setEnabled(count() > 1);
}

bool OwnAccountCombo::Choose(int row) {
  std::optional<Organisation> current = book_.Current();
  if (form_ == nullptr || !current || row < 0 || row >= count()) return false;
  const OrganisationAccount* account = current->FindAccount(Text(itemData(row).toString()));
  if (account == nullptr) return false;
  PutOwnAccountIntoForm(*form_, *account, directory_);
  // New documents of this form take it from now on.
  (form_->GetFormId() == kPaymentRequestId ? current->requestAccount : current->orderAccount) = account->number;
  std::string failure;
  book_.Update(*current, failure);
  setCurrentIndex(row);
  return true;
}

OrganisationSwitcher::OrganisationSwitcher(const OrganisationBook& book, QWidget* parent)
    : QDialog(parent), book_(book), search_(new QLineEdit(this)), list_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Сменить организацию"));
  setObjectName(QStringLiteral("OrganisationSwitcher"));
  search_->setObjectName(QStringLiteral("OrganisationSearch"));
  search_->setPlaceholderText(QStringLiteral("Наименование или ИНН"));
  search_->setAccessibleName(QStringLiteral("Поиск организации"));
  list_->setObjectName(QStringLiteral("OrganisationList"));
  list_->setAccessibleName(QStringLiteral("Организации"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("&Организация:"), this);
  label->setBuddy(search_);
  layout->addWidget(label);
  layout->addWidget(search_);
  layout->addWidget(list_);
  connect(search_, &QLineEdit::textChanged, this, [this] { Filter(); });
  connect(list_, &QListWidget::itemActivated, this, [this] { Choose(); });
  // The arrows move in the list while the typing stays in the search line.
  search_->installEventFilter(this);
  Filter();
  resize(fontMetrics().averageCharWidth() * 60, fontMetrics().height() * 16);
  search_->setFocus();
}

void OrganisationSwitcher::Filter() {
  list_->clear();
  const std::string text = Text(search_->text());
  for (const Organisation* organisation : book_.Search(text)) {
    auto* item = new QListWidgetItem(Caption(*organisation), list_);
    item->setData(Qt::UserRole, organisation->id);
    if (organisation->id == book_.CurrentId()) {
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
    }
  }
  list_->setCurrentRow(list_->count() > 0 ? 0 : -1);
}

void OrganisationSwitcher::Choose() {
  const QListWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  chosen_ = item->data(Qt::UserRole).toInt();
  accept();
}

bool OrganisationSwitcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Down:
      case Qt::Key_Up:
      case Qt::Key_PageDown:
      case Qt::Key_PageUp:
        QApplication::sendEvent(list_, event);
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        Choose();
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

OrganisationEditor::OrganisationEditor(Organisation organisation, const BankDirectory& directory, QWidget* parent)
    : QDialog(parent),
      organisation_(std::move(organisation)),
      directory_(directory),
      name_(new QLineEdit(ToQString(organisation_.name), this)),
      inn_(new QLineEdit(ToQString(organisation_.inn), this)),
      kpp_(new QLineEdit(ToQString(organisation_.kpp), this)),
      vatRate_(new QComboBox(this)),
      queue_(new QLineEdit(ToQString(organisation_.queue), this)),
      accounts_(new QTableWidget(0, kAccountColumns, this)),
      orderAccount_(new QComboBox(this)),
      requestAccount_(new QComboBox(this)) {
  setWindowTitle(organisation_.id == 0 ? QStringLiteral("Новая организация") : QStringLiteral("Организация"));
  setObjectName(QStringLiteral("OrganisationEditor"));
  name_->setObjectName(QStringLiteral("OrganisationName"));
  inn_->setObjectName(QStringLiteral("OrganisationInn"));
  kpp_->setObjectName(QStringLiteral("OrganisationKpp"));
  queue_->setObjectName(QStringLiteral("OrganisationQueue"));
  accounts_->setObjectName(QStringLiteral("OrganisationAccounts"));
  inn_->setMaxLength(12);
  kpp_->setMaxLength(9);
  queue_->setMaxLength(1);
  queue_->setInputMask(QString());
  vatRate_->addItem(QStringLiteral("как в настройках"), QString());
  for (std::string_view rate : VatRates()) vatRate_->addItem(ToQString(rate), ToQString(rate));
  vatRate_->setCurrentIndex(std::max(0, vatRate_->findData(ToQString(organisation_.vatRate))));

  accounts_->setHorizontalHeaderLabels(
      {QStringLiteral("Счёт"), QStringLiteral("БИК"), QStringLiteral("Банк"), QStringLiteral("Корр. счёт")});
  accounts_->horizontalHeader()->setSectionResizeMode(kBankColumn, QHeaderView::Stretch);
  accounts_->verticalHeader()->hide();
  accounts_->setAccessibleName(QStringLiteral("Счета организации"));
  accounts_->setTabKeyNavigation(false);
  for (const OrganisationAccount& account : organisation_.accounts) AddAccountRow(account);
  // A BIK typed fills the bank's name and correspondent account from the directory.
  connect(accounts_, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (column == kBikColumn) FillBankOfRow(row);
    if (column == kNumberColumn) RefillAccountChoices();
  });
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  accounts_->setColumnWidth(kNumberColumn, digit * 22 + 12);
  accounts_->setColumnWidth(kBikColumn, digit * 11 + 12);
  accounts_->setColumnWidth(kCorrColumn, digit * 22 + 12);

  auto* addAccount = new QPushButton(QStringLiteral("Добавить &счёт"), this);
  auto* removeAccount = new QPushButton(QStringLiteral("Удалить с&чёт"), this);
  connect(addAccount, &QPushButton::clicked, this, [this] {
    AddAccountRow({});
    accounts_->setCurrentCell(accounts_->rowCount() - 1, kNumberColumn);
    accounts_->setFocus();
  });
  connect(removeAccount, &QPushButton::clicked, this, [this] {
    if (accounts_->currentRow() >= 0) accounts_->removeRow(accounts_->currentRow());
    RefillAccountChoices();
  });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Наименование:"), name_);
  form->addRow(QStringLiteral("&ИНН:"), inn_);
  form->addRow(QStringLiteral("&КПП:"), kpp_);
  form->addRow(QStringLiteral("Ставка &НДС новых документов:"), vatRate_);
  form->addRow(QStringLiteral("&Очерёдность новых документов:"), queue_);
  auto* accountButtons = new QHBoxLayout;
  accountButtons->addWidget(addAccount);
  accountButtons->addWidget(removeAccount);
  accountButtons->addStretch(1);
  auto* choices = new QFormLayout;
  choices->addRow(QStringLiteral("Счёт &платёжных поручений:"), orderAccount_);
  choices->addRow(QStringLiteral("Счёт платёжных &требований:"), requestAccount_);
  orderAccount_->setObjectName(QStringLiteral("OrderAccountChoice"));
  requestAccount_->setObjectName(QStringLiteral("RequestAccountChoice"));
  RefillAccountChoices();
  orderAccount_->setCurrentIndex(std::max(0, orderAccount_->findData(ToQString(organisation_.orderAccount))));
  requestAccount_->setCurrentIndex(std::max(0, requestAccount_->findData(ToQString(organisation_.requestAccount))));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  auto* accountsLabel = new QLabel(QStringLiteral("С&чета (банк заполняется по БИК из справочника):"), this);
  accountsLabel->setBuddy(accounts_);
  layout->addWidget(accountsLabel);
  layout->addWidget(accounts_);
  layout->addLayout(accountButtons);
  layout->addLayout(choices);
  layout->addWidget(buttons);
  resize(fontMetrics().averageCharWidth() * 110, fontMetrics().height() * 28);
}

void OrganisationEditor::AddAccountRow(const OrganisationAccount& account) {
  const QSignalBlocker quiet(accounts_);
  const int row = accounts_->rowCount();
  accounts_->insertRow(row);
  accounts_->setItem(row, kNumberColumn, new QTableWidgetItem(ToQString(account.number)));
  accounts_->setItem(row, kBikColumn, new QTableWidgetItem(ToQString(account.bik)));
  accounts_->setItem(row, kBankColumn, new QTableWidgetItem(ToQString(account.bankName)));
  accounts_->setItem(row, kCorrColumn, new QTableWidgetItem(ToQString(account.corrAccount)));
}

void OrganisationEditor::RefillAccountChoices() {
  for (QComboBox* combo : {orderAccount_, requestAccount_}) {
    const QString chosen = combo->currentData().toString();
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItem(QStringLiteral("первый счёт"), QString());
    for (int row = 0; row < accounts_->rowCount(); ++row)
      if (const QString number = Cell(*accounts_, row, kNumberColumn); !number.isEmpty()) combo->addItem(number, number);
    combo->setCurrentIndex(std::max(0, combo->findData(chosen)));
  }
}

void OrganisationEditor::FillBankOfRow(int row) {
  const auto bank = BankOf(directory_, Text(Cell(*accounts_, row, kBikColumn)));
  if (!bank) return;
  const QSignalBlocker quiet(accounts_);
  accounts_->setItem(row, kBankColumn, new QTableWidgetItem(ToQString(bank->first)));
  accounts_->setItem(row, kCorrColumn, new QTableWidgetItem(ToQString(bank->second)));
}

bool OrganisationEditor::Collect(std::string& failure) {
  Organisation collected = organisation_;
  collected.name = Text(name_->text());
  collected.inn = Text(inn_->text());
  collected.kpp = Text(kpp_->text());
  collected.queue = Text(queue_->text());
  collected.vatRate = Text(vatRate_->currentData().toString());
  collected.accounts.clear();
  for (int row = 0; row < accounts_->rowCount(); ++row) {
    OrganisationAccount account{Text(Cell(*accounts_, row, kNumberColumn)), Text(Cell(*accounts_, row, kBikColumn)),
                                Text(Cell(*accounts_, row, kBankColumn)), Text(Cell(*accounts_, row, kCorrColumn))};
    if (account.number.empty() && account.bik.empty() && account.bankName.empty() && account.corrAccount.empty())
      continue;
    collected.accounts.push_back(std::move(account));
  }
  collected.orderAccount = Text(orderAccount_->currentData().toString());
  collected.requestAccount = Text(requestAccount_->currentData().toString());
  if (!collected.queue.empty() && (collected.queue < "1" || collected.queue > "5")) {
    failure = "Очерёдность должна быть числом от 1 до 5"_w;
    return false;
  }
  const std::vector<std::string> faults = OrganisationFaults(collected);
  if (!faults.empty()) {
    for (const std::string& fault : faults) failure += fault + "\n";
    failure.pop_back();
    return false;
  }
  organisation_ = std::move(collected);
  return true;
}

void OrganisationEditor::accept() {
  std::string failure;
  if (!Collect(failure)) {
    QMessageBox::warning(this, windowTitle(), ToQString(failure));
    return;
  }
  QDialog::accept();
}

OrganisationsDialog::OrganisationsDialog(OrganisationBook& book, const BankDirectory& directory,
                                         std::function<void()> changed, QWidget* parent)
    : QDialog(parent), book_(book), directory_(directory), changed_(std::move(changed)), list_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Организации"));
  setObjectName(QStringLiteral("OrganisationsDialog"));
  list_->setObjectName(QStringLiteral("OrganisationsList"));
  list_->setAccessibleName(QStringLiteral("Организации"));
  run_ = [this](const Organisation& start, QWidget* parent) -> std::optional<Organisation> {
    OrganisationEditor editor(start, directory_, parent);
    if (editor.exec() != QDialog::Accepted) return std::nullopt;
    return editor.Result();
  };
  auto* buttons = new QVBoxLayout;
  const std::pair<QString, void (OrganisationsDialog::*)()> commands[] = {
      {QStringLiteral("&Добавить..."), &OrganisationsDialog::AddOrganisation},
      {QStringLiteral("&Изменить..."), &OrganisationsDialog::EditOrganisation},
      {QStringLiteral("&Удалить"), &OrganisationsDialog::RemoveOrganisation},
      {QStringLiteral("Сделать &текущей"), &OrganisationsDialog::MakeCurrent},
  };
  for (const auto& [text, command] : commands) {
    auto* button = new QPushButton(text, this);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, command);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(close);
  connect(list_, &QListWidget::itemActivated, this, &OrganisationsDialog::EditOrganisation);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  Refill(book_.CurrentId());
  resize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 16);
}

void OrganisationsDialog::Refill(int selectId) {
  list_->clear();
  for (const Organisation& organisation : book_.All()) {
    QString text = Caption(organisation);
    if (organisation.id == book_.CurrentId()) text += QStringLiteral(" (текущая)");
    auto* item = new QListWidgetItem(text, list_);
    item->setData(Qt::UserRole, organisation.id);
    if (organisation.id == selectId) list_->setCurrentItem(item);
  }
  if (list_->currentItem() == nullptr && list_->count() > 0) list_->setCurrentRow(0);
}

int OrganisationsDialog::SelectedId() const {
  const QListWidgetItem* item = list_->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

void OrganisationsDialog::AddOrganisation() {
  const std::optional<Organisation> entered = run_(Organisation{}, this);
  if (!entered) return;
  Organisation added = *entered;
  std::string failure;
  if (!book_.Add(added, failure)) {
    QMessageBox::warning(this, windowTitle(), ToQString(failure));
    return;
  }
  Refill(added.id);
  if (changed_) changed_();
}

void OrganisationsDialog::EditOrganisation() {
  const int id = SelectedId();
  const Organisation* kept = book_.Find(id);
  if (kept == nullptr) return;
  const std::optional<Organisation> entered = run_(*kept, this);
  if (!entered) return;
  Organisation edited = *entered;
  // The numbers given out while the editor was open are kept.
  if (const std::optional<Organisation> now = book_.FromFile(id)) edited.nextNumbers = now->nextNumbers;
  std::string failure;
  if (!book_.Update(edited, failure)) {
    QMessageBox::warning(this, windowTitle(), ToQString(failure));
    return;
  }
  Refill(id);
  if (changed_) changed_();
}

void OrganisationsDialog::RemoveOrganisation() {
  const Organisation* organisation = book_.Find(SelectedId());
  if (organisation == nullptr) return;
  const QString question = QStringLiteral("Удалить организацию «%1» из списка? Её документы остаются на диске и в журнале.")
                               .arg(Caption(*organisation));
  if (QMessageBox::question(this, windowTitle(), question) != QMessageBox::Yes) return;
  std::string failure;
  if (!book_.Remove(organisation->id, failure)) {
    QMessageBox::warning(this, windowTitle(), ToQString(failure));
    return;
  }
  Refill(book_.CurrentId());
  if (changed_) changed_();
}

void OrganisationsDialog::MakeCurrent() {
  const int id = SelectedId();
  if (id == 0 || !book_.SetCurrent(id)) return;
  Refill(id);
  if (changed_) changed_();
}
