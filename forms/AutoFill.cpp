#include "AutoFill.h"

#include "FormIdentity.h"
#include "PaymentFieldTables.h"

void ApplyPaymentOrderAutoFill(ApplicationProfile&, FieldMap&) {}

void ApplyPaymentRequestAutoFill(ApplicationProfile&, FieldMap&) {}

bool ApplyAutoFillForForm(std::string_view formId, ApplicationProfile& profile, FieldMap& values) {
  if (formId == kPaymentOrderId) {
    ApplyPaymentOrderAutoFill(profile, values);
    return true;
  }
  if (formId == kPaymentRequestId) {
    ApplyPaymentRequestAutoFill(profile, values);
    return true;
  }
  return false;
}

FieldMap NewDocumentValues(std::string_view formId, ApplicationProfile& profile) {
  FieldMap values = EmptyFieldValues(FieldsOfForm(formId));
  ApplyAutoFillForForm(formId, profile, values);
  return values;
}
