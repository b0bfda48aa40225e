#include "forms/TaxFields.h"

#include <array>
#include <string_view>

#include "core/DatesAndPeriods.h"

namespace {

// The fields a payer status fills with "0" (no value) and an empty status clears again;
// Код (22) says "0" when a budget payment has no УИН. Field 110 is no longer filled.
constexpr std::array<std::string_view, 9> kStatusDependentFields = {
    "PLAT_KPP", "POLU_KPP", "CODBCLAS", "CODOKATO", "NALPLAT", "NALPER", "NDNAL", "DDNAL", "CODE",
};

}  // namespace

void CompleteTaxFields(FieldMap& fields) {
  std::string period = FieldValue(fields, "NALPER");
  NormalizeTaxPeriod(period);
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
