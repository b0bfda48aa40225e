#include "forms/AutoFill.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/DatesAndPeriods.h"
#include "core/PaymentRules.h"
#include "core/FormIdentity.h"
#include "forms/PaymentFieldTables.h"

namespace {

// A field filled with a text setting of the form's section.
struct CopiedSetting {
  std::string_view code;
  std::string_view key;
};

// A block of requisites filled together when its switch is on (default off).
struct RequisiteBlock {
  std::string_view switchKey;
  std::span<const CopiedSetting> copies;
};

// A date filled as today plus some days when its switch is on.
struct DateDefault {
  std::string_view code;
  std::string_view switchKey;
  int switchDefault;
  std::string_view daysKey;
};

struct AutoFillPlan {
  std::string_view section;
  std::array<RequisiteBlock, 2> blocks;
  std::span<const DateDefault> dates;
};

constexpr std::array<CopiedSetting, 4> kOrderPayer = {{
    {"PLAT_ACC", "PltAcc"}, {"PLAT_INN", "PltInn"}, {"PLAT_KPP", "PltKpp"}, {"PLAT_NAME", "PltName"},
}};
constexpr std::array<CopiedSetting, 3> kOrderPayerBank = {{
    {"BPLT_ACC", "BankAcc"}, {"BPLT_BIC", "BankBik"}, {"BPLT_NAME", "BankName"},
}};
constexpr std::array<DateDefault, 2> kOrderDates = {{
    {"DOC_DATE", "SetDateAuto", 1, "DaysPlus"},
    {"SROK", "SetSrokAuto", 0, "SrokPlus"},
}};

constexpr std::array<CopiedSetting, 3> kRequestRecipient = {{
    {"POLU_ACC", "PoluAcc"}, {"POLU_INN", "PoluInn"}, {"POLU_NAME", "PoluName"},
}};
constexpr std::array<CopiedSetting, 3> kRequestRecipientBank = {{
    {"BPOL_ACC", "BankAcc"}, {"BPOL_BIC", "BankBik"}, {"BPOL_NAME", "BankName"},
}};
// The payment request has no automatic payment term.
constexpr std::array<DateDefault, 1> kRequestDates = {{
    {"DOC_DATE", "SetDateAuto", 1, "DaysPlus"},
}};

const AutoFillPlan kOrderPlan{kPaymentOrderId,
                              {{{"SetPltAuto", kOrderPayer}, {"SetBankAuto", kOrderPayerBank}}},
                              kOrderDates};
const AutoFillPlan kRequestPlan{kPaymentRequestId,
                                {{{"SetPoluAuto", kRequestRecipient}, {"SetBankAuto", kRequestRecipientBank}}},
                                kRequestDates};

// The local date `days` calendar days from today, as a document stores it (05.03.2003).
std::string DateAfterDays(int days) { return LocalDateText(CurrentTime(), days); }

void ApplyPlan(const AutoFillPlan& plan, ApplicationProfile& profile, FieldMap& values) {
  // Every setting is read before any value is put in.
  std::vector<std::pair<std::string_view, std::string>> texts;
  for (const RequisiteBlock& block : plan.blocks) {
    if (profile.ReadInt(plan.section, block.switchKey, 0) == 0) continue;
    for (const CopiedSetting& copy : block.copies)
      texts.emplace_back(copy.code, profile.ReadString(plan.section, copy.key));
  }
  std::vector<std::pair<std::string_view, int>> dates;
  for (const DateDefault& date : plan.dates) {
    if (profile.ReadInt(plan.section, date.switchKey, date.switchDefault) == 0) continue;
    dates.emplace_back(date.code, profile.ReadInt(plan.section, date.daysKey, 0));
  }
  const bool fillVat = profile.ReadInt(plan.section, "SetNds", 1) != 0;
  const std::string vatRate = VatRateSetting(profile, plan.section);
  const bool numberDocument = profile.ReadInt(plan.section, "SetNumAuto", 1) != 0;
  const int nextNumber = profile.ReadInt(plan.section, "StartNo", 1);

  for (auto& [code, text] : texts) values.insert_or_assign(std::string(code), std::move(text));
  for (const auto& [code, days] : dates) values.insert_or_assign(std::string(code), DateAfterDays(days));
  if (fillVat) values.insert_or_assign("NDS_PR", vatRate);
  if (!numberDocument) return;
  // The number the counter will give; it is taken only when the document is kept
  // (TakeDocumentNumber), so a document thrown away leaves no gap.
  values.insert_or_assign("NDOC", std::to_string(nextNumber));
}

}  // namespace

void ApplyPaymentOrderAutoFill(ApplicationProfile& profile, FieldMap& values) {
  ApplyPlan(kOrderPlan, profile, values);
}

void ApplyPaymentRequestAutoFill(ApplicationProfile& profile, FieldMap& values) {
  ApplyPlan(kRequestPlan, profile, values);
}

bool ApplyAutoFillForForm(std::string_view formId, ApplicationProfile& profile, FieldMap& values) {
  if (formId == kPaymentOrderId) {
    ApplyPaymentOrderAutoFill(profile, values);
    return true;
  }
  if (formId == kPaymentRequestId) {
    ApplyPaymentRequestAutoFill(profile, values);
    return true;
  }
  return false;
}

FieldMap NewDocumentValues(std::string_view formId, ApplicationProfile& profile) {
  FieldMap values = EmptyFieldValues(FieldsOfForm(formId));
  ApplyAutoFillForForm(formId, profile, values);
  return values;
}

bool TakeDocumentNumber(std::string_view formId, ApplicationProfile& profile, std::string_view number) {
  if (formId != kPaymentOrderId && formId != kPaymentRequestId) return false;
  if (profile.ReadInt(formId, "SetNumAuto", 1) == 0) return false;
  const int counter = profile.ReadInt(formId, "StartNo", 1);
  // A counter moved on meanwhile (set in the settings, or the number kept already) stays.
  if (number != std::to_string(counter)) return false;
  // The counter wraps rather than overflows.
  return profile.WriteInt(formId, "StartNo", static_cast<int>(static_cast<unsigned>(counter) + 1u));
}

std::vector<std::string> OwnOrganisationInns(const ApplicationProfile& profile) {
  std::vector<std::string> inns;
  for (const AutoFillPlan* plan : {&kOrderPlan, &kRequestPlan}) {
    // The block of the own organisation is the first of each plan; its INN is read whether or
    // not new documents are filled with it.
    for (const CopiedSetting& copy : plan->blocks.front().copies) {
      if (copy.code != "PLAT_INN" && copy.code != "POLU_INN") continue;
      std::string inn = profile.ReadString(plan->section, copy.key);
      if (!inn.empty() && std::find(inns.begin(), inns.end(), inn) == inns.end()) inns.push_back(std::move(inn));
    }
  }
  return inns;
}

FieldMap OwnRequisites(const ApplicationProfile& profile) {
  FieldMap requisites;
  for (const RequisiteBlock& block : kOrderPlan.blocks)
    for (const CopiedSetting& copy : block.copies)
      requisites.insert_or_assign(std::string(copy.code), profile.ReadString(kOrderPlan.section, copy.key));
  return requisites;
}

bool StoreOwnRequisites(ApplicationProfile& profile, const FieldMap& requisites) {
  bool written = true;
  for (const RequisiteBlock& block : kOrderPlan.blocks) {
    for (const CopiedSetting& copy : block.copies)
      written = profile.WriteString(kOrderPlan.section, copy.key, FieldValue(requisites, copy.code)) && written;
    written = profile.WriteInt(kOrderPlan.section, block.switchKey, 1) && written;
  }
  return written;
}

bool OwnRequisitesFillNewOrders(const ApplicationProfile& profile) {
  for (const RequisiteBlock& block : kOrderPlan.blocks)
    if (profile.ReadInt(kOrderPlan.section, block.switchKey, 0) == 0) return false;
  return true;
}

bool OwnRequisitesEmpty(const FieldMap& requisites) {
  for (std::string_view code : {"PLAT_NAME", "PLAT_INN", "PLAT_ACC", "BPLT_BIC"})
    if (!FieldValue(requisites, code).empty()) return false;
  return true;
}

std::string VatRateSetting(const ApplicationProfile& profile, std::string_view section) {
  const std::string stored = profile.ReadString(section, "Nds");
  if (IsVatFree(stored)) return std::string(VatFreeRate());
  return std::to_string(profile.ReadInt(section, "Nds", kDefaultVatRate));
}
