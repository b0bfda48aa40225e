#pragma once
// The bank requisites of a payment document against each other and against the bank
// directory: BIK form, control keys of the accounts (fields 9, 12, 15, 17), the
// correspondent accounts the directory knows, and BIKs a complete directory lacks; a
// treasury office's bank name other than the directory's (a warning, field 13).

#include "forms/DocumentChecks.h"
#include "core/FieldMap.h"
#include "forms/RuleMessages.h"

void CheckBankRequisites(const FieldMap& fields, const CheckContext& context, RuleFaults& faults);
