#pragma once
// The payer and recipient records offered to the requisite vocabularies
// (CollectRequisites) on print and save.

#include <string_view>

#include "FieldMap.h"
#include "Settings.h"

// Records under "<form id>##Плательщик" / "##Получатель", each only when enabled by
// SavePlt / SavePolu (default 1) and when one of its counted fields is non-empty.
// Empty for an unknown form. The payment order's view completes its tax fields after.
RequisiteRecords CollectRequisitesOfForm(std::string_view formId, const FieldMap& store,
                                         ApplicationProfile& profile);
