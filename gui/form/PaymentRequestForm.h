#pragma once
// The payment request (form 0401061, template 137).

#include <filesystem>

#include "gui/form/FormView.h"
#include "forms/CheckSources.h"
#include "gui/form/PaymentFormActions.h"

class PaymentRequestForm : public FormView {
  Q_OBJECT

 public:
  // `sources`: the directory of banks the form fills banks from and checks against, and the
  // rules its checks apply; they outlive the form. It prints with the template of its form
  // in `printLayoutsFolder`.
  PaymentRequestForm(FormHost* host, const CheckSources& sources, const std::filesystem::path& printLayoutsFolder,
              QWidget* parent = nullptr);

  std::string GetFormTitle() const override;
  void ApplyAutoFill() override;
  bool CheckDocument(ErrorList& errors) override;
  bool CollectRequisites(RequisiteRecords& records) override;

  // 0 while the recipient's requisites are protected, 1 while they can be edited.
  int RecipientToggleState() const { return recipientToggle_; }

 protected:
  void OnControlFocusGained(int controlId) override;
  void OnControlFocusLost(int controlId) override;
  void OnButtonPressed(int controlId) override;

 private:
  const CheckSources sources_;
  BicsOnEntry bicsOnEntry_;
  int recipientToggle_ = 0;
};
