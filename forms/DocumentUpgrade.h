#pragma once
// Documents written under older rules brought up to today's as they are opened: field
// 110 is no longer filled, and the payment request's acceptance term, once a date, is a
// number of days. The file itself changes only when the user saves.

#include <string_view>

#include "core/FieldMap.h"

void UpgradeDocumentFields(std::string_view formId, FieldMap& fields);
