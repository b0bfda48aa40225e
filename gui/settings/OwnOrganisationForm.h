#pragma once
// Our own organisation's requisites in a small form of their own (template 151): the payer's
// fields of the payment order under its own control ids, so that a BIK left fills the bank's
// name and correspondent account from the directory as the order's payer block does.

#include "core/FieldMap.h"
#include "gui/form/FormView.h"
#include "gui/form/PaymentFormActions.h"

class BankDirectory;
class QAbstractButton;

class OwnOrganisationForm : public FormView {
  Q_OBJECT

 public:
  // `directory` fills the bank by its BIK and outlives the form.
  explicit OwnOrganisationForm(const BankDirectory& directory, QWidget* parent = nullptr);

  // What the controls hold, under the payment order's payer codes (PLAT_NAME ... BPLT_ACC).
  FieldMap Requisites();
  // These values into the controls; the bank's name and correspondent account from the
  // directory when it knows the BIK, else as given.
  void ShowRequisites(const FieldMap& requisites);
  // «Взять из выписки или файла обмена...».
  QAbstractButton* FromFileButton() const;

 protected:
  void OnControlFocusGained(int controlId) override;
  void OnControlFocusLost(int controlId) override;

 private:
  const BankDirectory& directory_;
  BicsOnEntry bicsOnEntry_;
};
