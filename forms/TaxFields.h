#pragma once
// The tax-payment fields of the payment order follow the payer status (UpdateTaxFields,
// on the field map): a status fills their empty values with "0", no status clears the "0".

#include "core/FieldMap.h"

// NALPER gets its quick-entry expansion (not a customs office's 8-digit code); then, with SSTATUS non-empty, the KPPs, the tax
// fields 104-109 and the Код that are empty become "0"; with SSTATUS empty, those that are exactly "0"
// become empty. Other values stay.
void CompleteTaxFields(FieldMap& fields);
