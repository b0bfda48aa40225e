#include "gui/settings/OwnOrganisationForm.h"

#include <QAbstractButton>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "core/FormIdentity.h"
#include "forms/PaymentControls.h"
#include "forms/PaymentFieldTables.h"
#include "vocab/BankDirectory.h"

// The template lives in the settings' resources, which a static library registers by name.
static int WithSettingsResources(int templateId) {
  Q_INIT_RESOURCE(vyr_settings_dialogs);
  return templateId;
}

namespace {

constexpr int kOwnOrganisationLayout = 151;
constexpr int kFromFileButton = 1100;

// The payment order's descriptors of the payer and its bank.
std::vector<FieldDescriptor> PayerFields() {
  std::vector<FieldDescriptor> fields;
  for (const FieldDescriptor& field : FieldsOfForm(kPaymentOrderId))
    if (field.code.starts_with("PLAT_") || field.code.starts_with("BPLT_")) fields.push_back(field);
  return fields;
}

}  // namespace

OwnOrganisationForm::OwnOrganisationForm(const BankDirectory& directory, QWidget* parent)
    : FormView(WithSettingsResources(kOwnOrganisationLayout), nullptr, parent), directory_(directory) {
  RegisterFields(PayerFields());
}

FieldMap OwnOrganisationForm::Requisites() {
  UpdateFields(true);
  FieldMap requisites;
  for (const FieldDescriptor& field : Fields()) requisites.insert_or_assign(field.code, FieldValue(Store(), field.code));
  return requisites;
}

void OwnOrganisationForm::ShowRequisites(const FieldMap& requisites) {
  FieldMap shown = requisites;
  const bool known = directory_.Find(FieldValue(requisites, "BPLT_BIC")).has_value();
  if (known) {
    shown.insert_or_assign("BPLT_NAME", std::string());
    shown.insert_or_assign("BPLT_ACC", std::string());
  }
  SetFieldMap(shown);
  UpdateFields(false);
  if (known) FillBankFromDirectory(*this, directory_, payment_controls::kPayerBank);
}

QAbstractButton* OwnOrganisationForm::FromFileButton() const {
  return qobject_cast<QAbstractButton*>(Control(kFromFileButton));
}

void OwnOrganisationForm::OnControlFocusGained(int controlId) { RememberBicOnEntry(*this, controlId, bicsOnEntry_); }

void OwnOrganisationForm::OnControlFocusLost(int controlId) {
  FillBankOnLeave(*this, directory_, controlId, bicsOnEntry_);
  // A BIK the directory lacks leaves the bank to be typed: the keyboard goes there.
  const payment_controls::BankFillControls bank = payment_controls::kPayerBank;
  if (controlId != bank.bic || ControlText(bank.bic).empty() || !ControlText(bank.name).empty()) return;
  if (QWidget* name = Control(bank.name)) QTimer::singleShot(0, name, [name] { name->setFocus(Qt::OtherFocusReason); });
}
