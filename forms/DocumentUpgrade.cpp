#include "forms/DocumentUpgrade.h"

#include "core/DatesAndPeriods.h"
#include "forms/FieldControls.h"
#include "core/FormIdentity.h"

namespace {

// A date of the acceptance term becomes the days from the document date to it; a date
// that cannot be counted from the document date leaves the term empty.
void AcceptanceTermInDays(FieldMap& fields, std::string_view code) {
  const auto found = fields.find(code);
  if (found == fields.end() || found->second.empty() || found->second.find_first_of("./") == std::string::npos) return;
  std::string term = found->second;
  if (const auto parts = DateToControls(term, false)) term = DateFromControls(parts->day, parts->month, parts->year, false);
  std::string documentDate = FieldValue(fields, "DOC_DATE");
  if (const auto parts = DateToControls(documentDate, false))
    documentDate = DateFromControls(parts->day, parts->month, parts->year, false);
  const auto end = DateDayNumber(term);
  const auto start = DateDayNumber(documentDate);
  found->second = end && start && *end >= *start ? std::to_string(*end - *start) : std::string();
}

}  // namespace

void UpgradeDocumentFields(std::string_view formId, FieldMap& fields) {
  if (formId == kPaymentOrderId) fields.erase("TYPNAL");
  if (formId == kPaymentRequestId) {
    AcceptanceTermInDays(fields, "SROC_AR");
    AcceptanceTermInDays(fields, "SROK_AC");
  }
}
