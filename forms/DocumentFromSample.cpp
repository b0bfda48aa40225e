#include "forms/DocumentFromSample.h"

#include <algorithm>
#include <array>

#include "forms/AutoFill.h"

namespace {

constexpr std::array<std::string_view, 5> kFreshCodes = {"NDOC", "DOC_DATE", "SROK", "SROC_AR", "SROK_AC"};

}  // namespace

std::span<const std::string_view> FreshDocumentCodes() { return kFreshCodes; }

FieldMap SampleValues(const FieldMap& sample) {
  FieldMap values;
  for (const auto& [code, value] : sample)
    if (std::find(kFreshCodes.begin(), kFreshCodes.end(), code) == kFreshCodes.end()) values.emplace(code, value);
  return values;
}

FieldMap DocumentFromSample(std::string_view formId, const FieldMap& sample, ApplicationProfile& profile) {
  FieldMap values = NewDocumentValues(formId, profile);
  if (!values.empty()) MergeFieldMap(values, SampleValues(sample));
  return values;
}
