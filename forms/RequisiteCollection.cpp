#include "forms/RequisiteCollection.h"

#include <array>
#include <span>
#include <string>

#include "core/CodePage.h"
#include "core/FormIdentity.h"

namespace {

using RecordColumn = RequisiteColumn;

struct PartyRecord {
  std::string_view party;       // "##Плательщик" / "##Получатель" after the form id
  std::string_view switchKey;   // SavePlt / SavePolu
  std::span<const RecordColumn> columns;
};

constexpr std::array<RecordColumn, 7> kOrderPayer = {{
    {"ИНН плательщика"_w, "PLAT_INN", true},
    {"КПП плательщика"_w, "PLAT_KPP", false},
    {"Счет плательщика"_w, "PLAT_ACC", true},
    {"Наименование плательщика"_w, "PLAT_NAME", true},
    {"Наименование банка плат"_w, "BPLT_NAME", true},
    {"БИК банка плательщика"_w, "BPLT_BIC", true},
    {"Корр. счет банка плат"_w, "BPLT_ACC", true},
}};
constexpr std::array<RecordColumn, 7> kOrderRecipient = {{
    {"ИНН получателя"_w, "POLU_INN", true},
    {"КПП получателя"_w, "POLU_KPP", false},
    {"Счет получателя"_w, "POLU_ACC", true},
    {"Наименование получателя"_w, "POLU_NAME", true},
    {"Наименование банка получ"_w, "BPOL_NAME", true},
    {"БИК банка получателя"_w, "BPOL_BIC", true},
    {"Корр. счет банка получ"_w, "BPOL_ACC", true},
}};
// The payment request has carried both KPPs since 762-П: its records are the order's.
constexpr const std::array<RecordColumn, 7>& kRequestPayer = kOrderPayer;
constexpr const std::array<RecordColumn, 7>& kRequestRecipient = kOrderRecipient;

constexpr std::string_view kPayerParty = "##Плательщик"_w;
constexpr std::string_view kRecipientParty = "##Получатель"_w;

constexpr std::array<PartyRecord, 2> kOrderRecords = {{
    {kPayerParty, "SavePlt", kOrderPayer},
    {kRecipientParty, "SavePolu", kOrderRecipient},
}};
constexpr std::array<PartyRecord, 2> kRequestRecords = {{
    {kPayerParty, "SavePlt", kRequestPayer},
    {kRecipientParty, "SavePolu", kRequestRecipient},
}};

}  // namespace

RequisiteRecords CollectRequisitesOfForm(std::string_view formId, const FieldMap& store,
                                         ApplicationProfile& profile) {
  std::span<const PartyRecord> parties;
  if (formId == kPaymentOrderId) parties = kOrderRecords;
  else if (formId == kPaymentRequestId) parties = kRequestRecords;

  RequisiteRecords records;
  for (const PartyRecord& party : parties) {
    if (profile.ReadInt(formId, party.switchKey, 1) == 0) continue;
    RequisiteRecord record;
    bool worthSaving = false;
    for (const RecordColumn& column : party.columns) {
      const std::string& value = FieldValue(store, column.code);
      worthSaving = worthSaving || (column.counts && !value.empty());
      record.insert_or_assign(std::string(column.caption), value);
    }
    if (worthSaving) records.insert_or_assign(std::string(formId) + std::string(party.party), std::move(record));
  }
  return records;
}

std::span<const RequisiteColumn> PartyColumns(Party party) {
  return party == Party::Payer ? std::span<const RequisiteColumn>(kOrderPayer) : std::span<const RequisiteColumn>(kOrderRecipient);
}

std::string PartyVocabularyName(std::string_view formId, Party party) {
  return std::string(formId) + std::string(party == Party::Payer ? kPayerParty : kRecipientParty);
}
