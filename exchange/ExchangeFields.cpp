#include "exchange/ExchangeFields.h"

#include <algorithm>
#include <iterator>

#include "core/CodePage.h"
#include "core/FormIdentity.h"

namespace {

using enum ExchangeKey;

constexpr DirectField kDirectFields[] = {
    {Number, "NDOC", kBothForms},
    {PayerInn, "PLAT_INN", kBothForms},
    {PayerBik, "BPLT_BIC", kBothForms},
    {PayerCorrAccount, "BPLT_ACC", kBothForms},
    {PayeeInn, "POLU_INN", kBothForms},
    {PayeeBik, "BPOL_BIC", kBothForms},
    {PayeeCorrAccount, "BPOL_ACC", kBothForms},
    {PaymentKind, "VID_PL", kBothForms},
    {Code, "CODE", kBothForms},
    {PurposeCode, "NAZN_PL", kBothForms},
    {PayerKpp, "PLAT_KPP", kBothForms},
    {PayeeKpp, "POLU_KPP", kBothForms},
    {Queue, "OCHER", kBothForms},
    {PayerStatus, "SSTATUS", kOrderForm},
    {Kbk, "CODBCLAS", kOrderForm},
    {Oktmo, "CODOKATO", kOrderForm},
    {TaxBasis, "NALPLAT", kOrderForm},
    {TaxPeriod, "NALPER", kOrderForm},
    {TaxDocumentNumber, "NDNAL", kOrderForm},
};

}  // namespace

std::span<const DirectField> DirectFields() { return kDirectFields; }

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
