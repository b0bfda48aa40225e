#include "gui/form/CZelPlnForm.h"

#include "forms/AutoFill.h"
#include "forms/DocumentChecks.h"
#include "forms/DocumentPrinting.h"
#include "core/FormIdentity.h"
#include "forms/PaymentControls.h"
#include "forms/PaymentFieldTables.h"
#include "gui/form/PaymentFormActions.h"
#include "core/PaymentRules.h"
#include "forms/RequisiteCollection.h"
#include "core/Settings.h"
#include "core/SupportLibrary.h"

using namespace payment_controls;

namespace {
constexpr int kPaymentRequestTemplate = 137;
}

CZelPlnForm::CZelPlnForm(FormHost* host, const CheckSources& sources, QWidget* parent)
    : CZelFormView(kPaymentRequestTemplate, host, parent), sources_(sources) {
  SetFormTitle(kPaymentRequestTitle);
  SetFormIdText(kPaymentRequestId);
  RegisterFields(PaymentRequestFields());
  SetControlItems(kVatRate, VatRates());
  SetDecimalSeparatorTarget(kSumRubles, kSumKopecks);
  MergeFieldMap(MutableStore(), FixedStoreEntries(kPaymentRequestId));
  SetPrintTemplatePath(::PrintTemplatePath(PrintTemplatesFolder(), kPaymentRequestId));
}

std::string CZelPlnForm::GetFormTitle() const { return std::string(kPaymentRequestTitle); }

void CZelPlnForm::ApplyAutoFill() { ApplyPaymentRequestAutoFill(Profile(), NewDocumentValues()); }

bool CZelPlnForm::CheckDocument(ErrorList& errors) {
  return CheckPaymentRequest(Store(), errors, ProgramCheckContext(kPaymentRequestId, sources_));
}

bool CZelPlnForm::CollectRequisites(RequisiteRecords& records) {
  UpdateFields(true);
  records = CollectRequisitesOfForm(kPaymentRequestId, Store(), Profile());
  return true;
}

void CZelPlnForm::OnControlFocusGained(int controlId) { RememberBicOnEntry(*this, controlId, bicsOnEntry_); }

void CZelPlnForm::OnControlFocusLost(int controlId) {
  if (controlId == kSumRubles || controlId == kSumKopecks) WriteSumInWords(*this);
  else FillBankOnLeave(*this, sources_.directory, controlId, bicsOnEntry_);
}

void CZelPlnForm::OnButtonPressed(int controlId) {
  if (controlId == kVatButton) PressVatButton(*this);
  else if (controlId == kRecipientToggle) PressProtectionToggle(*this, kRecipientToggled, recipientToggle_);
}
