#pragma once
// The window's organisations: the combo of the toolbar that shows and changes the current
// one, the quick switcher with type-to-search (Ctrl+Shift+O), the list «Организации» where
// organisations are added, edited and removed, and the editor of one organisation.

#include <QComboBox>
#include <QDialog>

#include <functional>

#include "store/Organisations.h"

class BankDirectory;
class QLineEdit;
class QListWidget;
class QTableWidget;

// The toolbar's choice: one item per organisation, «name, ИНН …»; choosing one calls `chosen`.
class OrganisationCombo : public QComboBox {
  Q_OBJECT
 public:
  OrganisationCombo(const OrganisationBook& book, std::function<void(int id)> chosen, QWidget* parent = nullptr);
  // The items anew from the book, the current organisation shown.
  void Refill();

 private:
  const OrganisationBook& book_;
  std::function<void(int)> chosen_;
};

class FormView;

// The toolbar's choice of the own account of the form in front: the current organisation's
// accounts, «номер — банк». Choosing one puts the account and its bank (named from the
// directory when it knows the BIK) into the form and makes it the account new documents of
// that form take. Disabled while the organisation has fewer than two accounts.
class OwnAccountCombo : public QComboBox {
  Q_OBJECT
 public:
  OwnAccountCombo(OrganisationBook& book, const BankDirectory& directory, QWidget* parent = nullptr);
  // The items anew for the form in front (none: disabled), its account shown.
  void Refill(FormView* form);
  // The account of that row into the form and the organisation; false when nothing was chosen.
  bool Choose(int row);

 private:
  OrganisationBook& book_;
  const BankDirectory& directory_;
  FormView* form_ = nullptr;
};

// Puts the account and its bank into the form's own block (the payer of an order, the
// recipient of a request): the bank's name and correspondent account from the directory
// when it knows the BIK, otherwise as the organisation keeps them.
void PutOwnAccountIntoForm(FormView& form, const OrganisationAccount& account, const BankDirectory& directory);

// The quick switcher: a search line over the list; Enter or a double click chooses. The id
// chosen, or 0 when the user cancelled.
class OrganisationSwitcher : public QDialog {
  Q_OBJECT
 public:
  OrganisationSwitcher(const OrganisationBook& book, QWidget* parent = nullptr);
  int Chosen() const { return chosen_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Filter();
  void Choose();

  const OrganisationBook& book_;
  QLineEdit* search_;
  QListWidget* list_;
  int chosen_ = 0;
};

// One organisation's requisites, accounts and defaults. OK keeps them only when
// OrganisationFaults finds nothing; otherwise the faults are shown and the dialog stays.
class OrganisationEditor : public QDialog {
  Q_OBJECT
 public:
  OrganisationEditor(Organisation organisation, const BankDirectory& directory, QWidget* parent = nullptr);
  const Organisation& Result() const { return organisation_; }
  void accept() override;

 private:
  void AddAccountRow(const OrganisationAccount& account);
  void FillBankOfRow(int row);
  // The choices of the forms' accounts from the numbers in the table, the choices kept.
  void RefillAccountChoices();
  bool Collect(std::string& failure);

  Organisation organisation_;
  const BankDirectory& directory_;
  QLineEdit* name_;
  QLineEdit* inn_;
  QLineEdit* kpp_;
  QComboBox* vatRate_;
  QLineEdit* queue_;
  QTableWidget* accounts_;
  QComboBox* orderAccount_;
  QComboBox* requestAccount_;
};

// «Настройка → Организации...»: the list with «Добавить...», «Изменить...», «Удалить» and
// «Сделать текущей». `changed` runs after every change the book took.
class OrganisationsDialog : public QDialog {
  Q_OBJECT
 public:
  OrganisationsDialog(OrganisationBook& book, const BankDirectory& directory, std::function<void()> changed,
                      QWidget* parent = nullptr);
  QListWidget* List() const { return list_; }
  // The editor of a new or an existing organisation; tests put a scripted one here.
  using EditorRun = std::function<std::optional<Organisation>(const Organisation& start, QWidget* parent)>;
  void SetEditorRun(EditorRun run) { run_ = std::move(run); }
  void AddOrganisation();
  void EditOrganisation();
  void RemoveOrganisation();
  void MakeCurrent();

 private:
  void Refill(int selectId);
  int SelectedId() const;

  OrganisationBook& book_;
  const BankDirectory& directory_;
  std::function<void()> changed_;
  EditorRun run_;
  QListWidget* list_;
};
