#include "forms/FieldLengthLimits.h"

#include "core/CodePage.h"
#include "forms/FieldControls.h"
#include "forms/PaymentFieldTables.h"

std::size_t FieldLengthLimit(std::string_view code) {
  if (code == "NDS") return kPurposeLengthLimit;
  if (code == "PLAT_NAME" || code == "POLU_NAME") return kPartyNameLengthLimit;
  if (code == "NDNAL") return kTaxDocumentNumberLengthLimit;
  return kTextReadLimit;
}

std::optional<std::string> FieldLengthFault(std::string_view formId, std::string_view code, std::string_view value) {
  const std::size_t limit = FieldLengthLimit(code);
  if (value.size() <= limit) return std::nullopt;
  std::string caption(code);
  for (const FieldDescriptor& field : FieldsOfForm(formId))
    if (field.code == code && !field.caption.empty()) caption = field.caption;
  return caption + std::string(" длиннее "_w) + std::to_string(limit) + std::string(" знаков: "_w) +
         std::to_string(value.size());
}
