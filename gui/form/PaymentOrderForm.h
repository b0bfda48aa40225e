#pragma once
// The payment order (form 0401060, template 139).

#include <filesystem>

#include "gui/form/FormView.h"
#include "forms/CheckSources.h"
#include "gui/form/PaymentFormActions.h"

class PaymentOrderForm : public FormView {
  Q_OBJECT

 public:
  // `sources`: the directory of banks the form fills banks from and checks against, and the
  // rules its checks apply; they outlive the form. It prints with the template of its form
  // in `printLayoutsFolder`.
  PaymentOrderForm(FormHost* host, const CheckSources& sources, const std::filesystem::path& printLayoutsFolder,
              QWidget* parent = nullptr);

  std::string GetFormTitle() const override;
  void ApplyAutoFill() override;
  bool CheckDocument(ErrorList& errors) override;
  bool UpdateTaxFields() override;
  bool CollectRequisites(RequisiteRecords& records) override;

  // While our own organisation's requisites are empty (or kept but not put into new orders),
  // the payer's name says where to fill them; once they are kept it says nothing.
  void ShowOwnRequisitesHint();

  // 0 while the payer's requisites are protected, 1 while they can be edited.
  int PayerToggleState() const { return payerToggle_; }

 protected:
  void OnControlFocusGained(int controlId) override;
  void OnControlFocusLost(int controlId) override;
  void OnButtonPressed(int controlId) override;

 private:
  const CheckSources sources_;
  BicsOnEntry bicsOnEntry_;
  int payerToggle_ = 0;
};
