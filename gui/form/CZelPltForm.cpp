#include "gui/form/CZelPltForm.h"

#include "forms/AutoFill.h"
#include "vocab/BankDirectory.h"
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
#include "forms/TaxFields.h"

using namespace payment_controls;

namespace {
constexpr int kPaymentOrderTemplate = 139;
}

CZelPltForm::CZelPltForm(FormHost* host, const CheckSources& sources, QWidget* parent)
    : CZelFormView(kPaymentOrderTemplate, host, parent), sources_(sources) {
  SetFormTitle(kPaymentOrderTitle);
  SetFormIdText(kPaymentOrderId);
  RegisterFields(PaymentOrderFields());
  SetControlItems(kVatRate, VatRates());
  SetDecimalSeparatorTarget(kSumRubles, kSumKopecks);
  MergeFieldMap(MutableStore(), FixedStoreEntries(kPaymentOrderId));
  SetPrintTemplatePath(::PrintTemplatePath(PrintTemplatesFolder(), kPaymentOrderId));
}

std::string CZelPltForm::GetFormTitle() const { return std::string(kPaymentOrderTitle); }

void CZelPltForm::ApplyAutoFill() { ApplyPaymentOrderAutoFill(Profile(), NewDocumentValues()); }

bool CZelPltForm::CheckDocument(ErrorList& errors) {
  return CheckPaymentOrder(Store(), errors, ProgramCheckContext(kPaymentOrderId, sources_));
}

bool CZelPltForm::UpdateTaxFields() {
  UpdateFields(true);
  FieldMap working = Store();
  CompleteTaxFields(working);
  SetFieldMap(working);
  UpdateFields(false);
  return true;
}

bool CZelPltForm::CollectRequisites(RequisiteRecords& records) {
  UpdateFields(true);
  records = CollectRequisitesOfForm(kPaymentOrderId, Store(), Profile());
  UpdateTaxFields();
  return true;
}

void CZelPltForm::OnControlFocusGained(int controlId) { RememberBicOnEntry(*this, controlId, bicsOnEntry_); }

void CZelPltForm::OnControlFocusLost(int controlId) {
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

void CZelPltForm::OnButtonPressed(int controlId) {
  if (controlId == kVatButton) PressVatButton(*this);
  else if (controlId == kPayerToggle) PressProtectionToggle(*this, kPayerToggled, payerToggle_);
}
