#include "gui/form/PaymentOrderForm.h"

#include <QPlainTextEdit>

#include "forms/AutoFill.h"
#include "vocab/BankDirectory.h"
#include "forms/DocumentChecks.h"
#include "forms/DocumentPrinting.h"
#include "core/FormIdentity.h"
#include "forms/PaymentControls.h"
#include "forms/PaymentFieldTables.h"
#include "gui/form/FormHost.h"
#include "gui/form/PaymentFormActions.h"
#include "core/PaymentRules.h"
#include "forms/RequisiteCollection.h"
#include "core/Settings.h"
#include "core/SupportLibrary.h"
#include "forms/TaxFields.h"

using namespace payment_controls;

namespace {
constexpr int kPaymentOrderLayout = 139;
constexpr int kPayerName = 1004;  // PLAT_NAME
}

PaymentOrderForm::PaymentOrderForm(FormHost* host, const CheckSources& sources, const std::filesystem::path& printLayoutsFolder,
                         QWidget* parent)
    : FormView(kPaymentOrderLayout, host, parent), sources_(sources) {
  SetFormTitle(kPaymentOrderTitle);
  SetFormIdText(kPaymentOrderId);
  RegisterFields(PaymentOrderFields());
  SetControlItems(kVatRate, VatRates());
  SetDecimalSeparatorTarget(kSumRubles, kSumKopecks);
  MergeFieldMap(MutableStore(), FixedStoreEntries(kPaymentOrderId));
  SetPrintLayoutPath(::PrintLayoutPath(printLayoutsFolder, kPaymentOrderId));
  ShowOwnRequisitesHint();
}

void PaymentOrderForm::ShowOwnRequisitesHint() {
  auto* name = qobject_cast<QPlainTextEdit*>(Control(kPayerName));
  if (name == nullptr || Host() == nullptr) return;
  const ApplicationProfile& profile = Host()->Profile();
  name->setPlaceholderText(OwnRequisitesEmpty(OwnRequisites(profile)) || !OwnRequisitesFillNewOrders(profile)
                               ? QStringLiteral("Заполните реквизиты вашей организации: Настройка → Ваша организация")
                               : QString());
}

std::string PaymentOrderForm::GetFormTitle() const { return std::string(kPaymentOrderTitle); }

void PaymentOrderForm::ApplyAutoFill() {
  if (Host()) ApplyPaymentOrderAutoFill(Host()->Profile(), NewDocumentValues());
  ShowOwnRequisitesHint();
}

bool PaymentOrderForm::CheckDocument(ErrorList& errors) {
  return CheckPaymentOrder(Store(), errors, ProgramCheckContext(kPaymentOrderId, sources_));
}

bool PaymentOrderForm::UpdateTaxFields() {
  UpdateFields(true);
  FieldMap working = Store();
  CompleteTaxFields(working);
  SetFieldMap(working);
  UpdateFields(false);
  return true;
}

bool PaymentOrderForm::CollectRequisites(RequisiteRecords& records) {
  UpdateFields(true);
  if (!Host()) return false;
  records = CollectRequisitesOfForm(kPaymentOrderId, Store(), Host()->Profile());
  UpdateTaxFields();
  return true;
}

void PaymentOrderForm::OnControlFocusGained(int controlId) { RememberBicOnEntry(*this, controlId, bicsOnEntry_); }

void PaymentOrderForm::OnControlFocusLost(int controlId) {
  switch (controlId) {
    case kSumRubles:
    case kSumKopecks:
      WriteSumInWords(*this);
      break;
    case kPayerStatus:
    case kTaxPeriod:
      UpdateTaxFields();
      break;
    default:
      FillBankOnLeave(*this, sources_.directory, controlId, bicsOnEntry_);
      break;
  }
}

void PaymentOrderForm::OnButtonPressed(int controlId) {
  if (controlId == kVatButton) PressVatButton(*this);
  else if (controlId == kPayerToggle) PressProtectionToggle(*this, kPayerToggled, payerToggle_);
}
