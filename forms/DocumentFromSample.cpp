#include "DocumentFromSample.h"

#include <algorithm>
#include <array>

#include "AutoFill.h"

namespace {

constexpr std::array<std::string_view, 5> kFreshCodes = {"NDOC", "DOC_DATE", "SROK", "SROC_AR", "SROK_AC"};

}  // namespace

std::span<const std::string_view> FreshDocumentCodes() { return kFreshCodes; }

FieldMap DocumentFromSample(std::string_view formId, const FieldMap& sample, ApplicationProfile& profile) {
  FieldMap values = NewDocumentValues(formId, profile);
  if (values.empty()) return values;
  for (const auto& [code, value] : sample) {
    if (std::find(kFreshCodes.begin(), kFreshCodes.end(), code) != kFreshCodes.end()) continue;
    values.insert_or_assign(code, value);
  }
  return values;
}
