#pragma once
// The payer and recipient records offered to the requisite vocabularies
// (CollectRequisites) on print and save.

#include <span>
#include <string>
#include <string_view>

#include "core/FieldMap.h"
#include "core/Settings.h"

// Records under "<form id>##Плательщик" / "##Получатель", each only when enabled by
// SavePlt / SavePolu (default 1) and when one of its counted fields is non-empty.
// Empty for an unknown form. The payment order's view completes its tax fields after.
RequisiteRecords CollectRequisitesOfForm(std::string_view formId, const FieldMap& store,
                                         ApplicationProfile& profile);

enum class Party { Payer, Recipient };

// One column of a party's records: its caption (the column name of the vocabulary) and
// the field its value comes from.
struct RequisiteColumn {
  std::string_view caption;
  std::string_view code;
  bool counts;  // a non-empty value makes the record worth saving
};
// The columns of a party's records, in order: INN, KPP, account, name, bank name, BIK,
// correspondent account. Both forms keep the same ones.
std::span<const RequisiteColumn> PartyColumns(Party party);
// "0401060##Плательщик" and the others.
std::string PartyVocabularyName(std::string_view formId, Party party);
