#include "CZelPltForm.h"

#include "AutoFill.h"
#include "BankDirectory.h"
#include "DocumentChecks.h"
#include "DocumentPrinting.h"
#include "FormIdentity.h"
#include "PaymentControls.h"
#include "PaymentFieldTables.h"
#include "PaymentFormActions.h"
#include "PaymentRules.h"
#include "RequisiteCollection.h"
#include "Settings.h"
#include "SupportLibrary.h"
#include "TaxFields.h"

using namespace payment_controls;

namespace {
constexpr int kPaymentOrderTemplate = 139;
}

CZelPltForm::CZelPltForm(FormHost* host, QWidget* parent) : CZelFormView(kPaymentOrderTemplate, host, parent) {
  SetFormTitle(kPaymentOrderTitle);
  SetFormIdText(kPaymentOrderId);
  RegisterFields(PaymentOrderFields());
  SetControlItems(kVatRate, VatRates());
  SetDecimalSeparatorTarget(kSumRubles, kSumKopecks);
  MergeFieldMap(MutableStore(), FixedStoreEntries(kPaymentOrderId));
  SetPrintTemplatePath(::PrintTemplatePath(PrintTemplatesFolder(), kPaymentOrderId));
  LoadBankDirectory(std::filesystem::absolute(GetHomeDirectory() / "voc"));
}

CZelPltForm::~CZelPltForm() { FreeBankDirectory(); }

std::string CZelPltForm::GetFormTitle() const { return std::string(kPaymentOrderTitle); }

void CZelPltForm::ApplyAutoFill() { ApplyPaymentOrderAutoFill(Profile(), NewDocumentValues()); }

bool CZelPltForm::CheckDocument(ErrorList& errors) { return CheckPaymentOrder(Store(), errors); }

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
      FillBankOnLeave(*this, controlId, bicsOnEntry_);
      break;
  }
}

void CZelPltForm::OnButtonPressed(int controlId) {
  if (controlId == kVatButton) PressVatButton(*this);
  else if (controlId == kPayerToggle) PressProtectionToggle(*this, kPayerToggled, payerToggle_);
}
