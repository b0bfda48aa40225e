#include "DocumentChecks.h"

#include "FormIdentity.h"
#include "TaxFields.h"

bool CheckPaymentOrder(const FieldMap&, ErrorList&) { return true; }

bool CheckPaymentRequest(const FieldMap&, ErrorList&) { return true; }

std::optional<bool> CheckDocumentOfForm(std::string_view formId, const FieldMap& fields, ErrorList& errors) {
  if (formId == kPaymentOrderId) return CheckPaymentOrder(fields, errors);
  if (formId == kPaymentRequestId) return CheckPaymentRequest(fields, errors);
  return std::nullopt;
}

std::optional<CheckOutcome> CheckDocumentForForm(std::string_view formId, FieldMap fields) {
  if (formId == kPaymentOrderId) CompleteTaxFields(fields);
  CheckOutcome outcome;
  const auto passed = CheckDocumentOfForm(formId, fields, outcome.messages);
  if (!passed) return std::nullopt;
  outcome.passed = *passed;
  return outcome;
}
