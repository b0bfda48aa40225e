#pragma once
// The registered fields of the two payment forms, in registry order, and the entries
// each form keeps in its store besides them.

#include <span>
#include <string_view>

#include "FieldMap.h"

// The payment order (0401060): 33 fields.
std::span<const FieldDescriptor> PaymentOrderFields();
// The payment request (0401061): 25 fields.
std::span<const FieldDescriptor> PaymentRequestFields();
// The fields of a known form identifier; empty for any other.
std::span<const FieldDescriptor> FieldsOfForm(std::string_view formId);

// What a form puts into its store at creation (VID_OPER "01" / "02"); empty when unknown.
FieldMap FixedStoreEntries(std::string_view formId);

// The empty text under the code of every field: the start of a new document.
FieldMap EmptyFieldValues(std::span<const FieldDescriptor> fields);
