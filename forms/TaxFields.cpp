#include "TaxFields.h"

void CompleteTaxFields(FieldMap&) {}
