#include "forms/TaxFields.h"

#include <array>
#include <string_view>

#include "core/DatesAndPeriods.h"
#include "core/RequisiteChecks.h"

namespace {

// The fields a payer status fills with "0" (no value) and an empty status clears again;
// Код (22) says "0" when a budget payment has no УИН. Field 110 is no longer filled.
constexpr std::array<std::string_view, 9> kStatusDependentFields = {
    "PLAT_KPP", "POLU_KPP", "CODBCLAS", "CODOKATO", "NALPLAT", "NALPER", "NDNAL", "DDNAL", "CODE",
};

// Field 107 of a customs payment (КБК of the customs service, 153...) holds the customs
// office's 8-digit code; eight digits that do not make a date are such a code too. Either
// stays as typed rather than being read as a date typed without its points.
bool IsCustomsOfficeCode(const FieldMap& fields, std::string_view period) {
  if (period.size() != 8 || !IsAllDigits(period)) return false;
  if (FieldValue(fields, "CODBCLAS").starts_with("153")) return true;
  std::string asDate(period);
  NormalizeTaxPeriod(asDate);
  return !CheckDate(asDate);
}

}  // namespace

void CompleteTaxFields(FieldMap& fields) {
  std::string period = FieldValue(fields, "NALPER");
  if (!IsCustomsOfficeCode(fields, period)) NormalizeTaxPeriod(period);
  fields.insert_or_assign("NALPER", period);

  const bool hasStatus = !FieldValue(fields, "SSTATUS").empty();
  for (std::string_view code : kStatusDependentFields) {
    auto it = fields.find(code);
    const bool empty = it == fields.end() || it->second.empty();
    if (hasStatus && empty) {
      if (it == fields.end()) it = fields.emplace(std::string(code), std::string()).first;
      it->second.assign(1, '0');
    } else if (!hasStatus && !empty && it->second == "0") {
      it->second.clear();
    }
  }
}
