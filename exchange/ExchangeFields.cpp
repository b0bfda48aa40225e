#include "exchange/ExchangeFields.h"

#include <algorithm>
#include <iterator>

#include "core/CodePage.h"
#include "core/FormIdentity.h"

namespace {

using enum ExchangeKey;

using S = FieldSlot;

constexpr DirectField kDirectFields[] = {
    {Number, S::NDOC, kBothForms},
    {PayerInn, S::PLAT_INN, kBothForms},
    {PayerBik, S::BPLT_BIC, kBothForms},
    {PayerCorrAccount, S::BPLT_ACC, kBothForms},
    {PayeeInn, S::POLU_INN, kBothForms},
    {PayeeBik, S::BPOL_BIC, kBothForms},
    {PayeeCorrAccount, S::BPOL_ACC, kBothForms},
    {PaymentKind, S::VID_PL, kBothForms},
    {Code, S::CODE, kBothForms},
    {PurposeCode, S::NAZN_PL, kBothForms},
    {PayerKpp, S::PLAT_KPP, kBothForms},
    {PayeeKpp, S::POLU_KPP, kBothForms},
    {Queue, S::OCHER, kBothForms},
    {PayerStatus, S::SSTATUS, kOrderForm},
    {Kbk, S::CODBCLAS, kOrderForm},
    {Oktmo, S::CODOKATO, kOrderForm},
    {TaxBasis, S::NALPLAT, kOrderForm},
    {TaxPeriod, S::NALPER, kOrderForm},
    {TaxDocumentNumber, S::NDNAL, kOrderForm},
};

// In the order of FieldSlot, which is the byte order of the codes.
constexpr std::string_view kSlotCodes[] = {
    "BPLT_ACC", "BPLT_BIC", "BPLT_NAME", "BPOL_ACC", "BPOL_BIC", "BPOL_NAME", "CODBCLAS", "CODE", "CODOKATO",
    "DDNAL", "DOC_DATE", "NALPER", "NALPLAT", "NAZN_PL", "NDNAL", "NDOC", "NDS", "NDS_PR", "OCHER", "PLAT_ACC",
    "PLAT_INN", "PLAT_KPP", "PLAT_NAME", "POLU_ACC", "POLU_INN", "POLU_KPP", "POLU_NAME", "SROC_AR", "SROK",
    "SROK_AC", "SSTATUS", "SUM_NUMB", "SUM_TEXT", "USL_OPLAT", "VID_OPER", "VID_PL",
};
static_assert(std::size(kSlotCodes) == kFieldSlotCount);

constexpr bool SlotCodesAscend() {
  for (std::size_t i = 1; i < std::size(kSlotCodes); ++i)
    if (!(kSlotCodes[i - 1] < kSlotCodes[i])) return false;
  return true;
}
static_assert(SlotCodesAscend(), "the slots walk along a field map in its order");

}  // namespace

std::span<const DirectField> DirectFields() { return kDirectFields; }

std::string_view FieldSlotCode(FieldSlot slot) {
  const auto index = static_cast<std::size_t>(slot);
  return index < kFieldSlotCount ? kSlotCodes[index] : std::string_view();
}

FieldSlot FindFieldSlot(std::string_view code) {
  const auto* found = std::lower_bound(std::begin(kSlotCodes), std::end(kSlotCodes), code);
  if (found == std::end(kSlotCodes) || *found != code) return FieldSlot::Count;
  return static_cast<FieldSlot>(found - std::begin(kSlotCodes));
}

void ViewFields(const FieldMap& fields, FieldViews& views) {
  views.fill({});
  // Both run in ascending byte order: one walk along the two.
  std::size_t slot = 0;
  for (auto entry = fields.begin(); entry != fields.end() && slot < kFieldSlotCount; ++entry) {
    while (slot < kFieldSlotCount && kSlotCodes[slot] < std::string_view(entry->first)) ++slot;
    if (slot < kFieldSlotCount && kSlotCodes[slot] == entry->first) views[slot++] = entry->second;
  }
}

std::uint8_t ExchangeFormBit(std::string_view formId) {
  if (formId == kPaymentOrderId) return kOrderForm;
  if (formId == kPaymentRequestId) return kRequestForm;
  return 0;
}

BankNameLines SplitBankName(std::string_view bankText) {
  const char lower = "г"_w[0];
  const char upper = "Г"_w[0];
  for (std::size_t i = bankText.size(); i-- > 0;) {
    if (bankText[i] != ' ' || i + 2 >= bankText.size()) continue;
    const char letter = bankText[i + 1];
    const char after = bankText[i + 2];
    // One space before the place, so that the two lines joined by a space give the text back.
    if ((letter == lower || letter == upper) && (after == '.' || after == ' ') && i > 0 &&
        bankText[i - 1] != ' ' && bankText[i - 1] != '\t')
      return {bankText.substr(0, i), bankText.substr(i + 1)};
  }
  return {bankText, {}};
}
