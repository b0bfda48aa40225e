#pragma once
// A new document made from another (a journal row, the open document, a template of the
// gallery): everything of the sample except the requisites a new document takes afresh,
// which come from the auto-fill as for a new document.

#include <span>
#include <string_view>

#include "core/FieldMap.h"
#include "core/Settings.h"

// Number, date, payment term and acceptance term: taken afresh, never from the sample.
std::span<const std::string_view> FreshDocumentCodes();

// The sample's values a new document takes over: all but the fresh ones.
FieldMap SampleValues(const FieldMap& sample);

// The auto-filled new document of `formId` (the counter of numbers advances as for a new
// document) with every other value of `sample` over it. Empty for an unknown form.
FieldMap DocumentFromSample(std::string_view formId, const FieldMap& sample, ApplicationProfile& profile);
