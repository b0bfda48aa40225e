#pragma once
// The registered fields of the two payment forms, in registry order, and the entries
// each form keeps in its store besides them.

#include <span>
#include <string_view>

#include "core/FieldMap.h"

// The payment order (0401060): 32 fields.
std::span<const FieldDescriptor> PaymentOrderFields();
// The payment request (0401061): 27 fields.
std::span<const FieldDescriptor> PaymentRequestFields();
// The fields of a known form identifier; empty for any other.
std::span<const FieldDescriptor> FieldsOfForm(std::string_view formId);

// What a form puts into its store at creation (VID_OPER "01" / "02"); empty when unknown.
FieldMap FixedStoreEntries(std::string_view formId);

// The empty text under the code of every field: the start of a new document.
FieldMap EmptyFieldValues(std::span<const FieldDescriptor> fields);

// The first field of the table with exactly that code, or nullptr.
const FieldDescriptor* FindFieldDescriptor(std::span<const FieldDescriptor> fields, std::string_view code);

// The field's number on the official form (4 for the date, 101 for the payer status);
// 0 for a code that is no field of the forms.
int OfficialFieldNumber(std::string_view code);
// The code of the field with that official number (the first of two that share one); empty
// for a number no field has.
std::string_view FieldCodeOfNumber(int number);
