#pragma once
// The rules of a budget payment that depend on its payee and its payer, by the edition of
// the budget rules the document's date chooses: the payer status bound to the payee, the
// tax service's zeros in fields 106-109, a tax period elsewhere, the payer's KPP, an
// individual entrepreneur's name.

#include "core/FieldMap.h"
#include "forms/RuleMessages.h"

struct SingleTaxPaymentRules;

// A payment order with a payer status; `singleTaxPayment` tells the single tax payment,
// whose own check (CheckSingleTaxPayment) covers its fields.
void CheckBudgetPayment(const FieldMap& fields, const SingleTaxPaymentRules* singleTaxPayment, RuleFaults& faults);
