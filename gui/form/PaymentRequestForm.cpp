#include "gui/form/PaymentRequestForm.h"

#include "forms/AutoFill.h"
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

using namespace payment_controls;

namespace {
constexpr int kPaymentRequestLayout = 137;
}

PaymentRequestForm::PaymentRequestForm(FormHost* host, const CheckSources& sources, const std::filesystem::path& printLayoutsFolder,
                         QWidget* parent)
    : FormView(kPaymentRequestLayout, host, parent), sources_(sources) {
  SetFormTitle(kPaymentRequestTitle);
  SetFormIdText(kPaymentRequestId);
  RegisterFields(PaymentRequestFields());
  SetControlItems(kVatRate, VatRates());
  SetDecimalSeparatorTarget(kSumRubles, kSumKopecks);
  MergeFieldMap(MutableStore(), FixedStoreEntries(kPaymentRequestId));
  SetPrintLayoutPath(::PrintLayoutPath(printLayoutsFolder, kPaymentRequestId));
}

std::string PaymentRequestForm::GetFormTitle() const { return std::string(kPaymentRequestTitle); }

void PaymentRequestForm::ApplyAutoFill() {
  if (Host()) ApplyPaymentRequestAutoFill(Host()->Profile(), NewDocumentValues());
}

bool PaymentRequestForm::CheckDocument(ErrorList& errors) {
  return CheckPaymentRequest(Store(), errors, ProgramCheckContext(kPaymentRequestId, sources_));
}

bool PaymentRequestForm::CollectRequisites(RequisiteRecords& records) {
  UpdateFields(true);
  if (!Host()) return false;
  records = CollectRequisitesOfForm(kPaymentRequestId, Store(), Host()->Profile());
  return true;
}

void PaymentRequestForm::OnControlFocusGained(int controlId) { RememberBicOnEntry(*this, controlId, bicsOnEntry_); }

void PaymentRequestForm::OnControlFocusLost(int controlId) {
  if (controlId == kSumRubles || controlId == kSumKopecks) WriteSumInWords(*this);
  else FillBankOnLeave(*this, sources_.directory, controlId, bicsOnEntry_);
}

void PaymentRequestForm::OnButtonPressed(int controlId) {
  if (controlId == kVatButton) PressVatButton(*this);
  else if (controlId == kRecipientToggle) PressProtectionToggle(*this, kRecipientToggled, recipientToggle_);
}
