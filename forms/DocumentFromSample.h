#pragma once
// «Создать по образцу»: a new document with everything of a sample (a journal row or the
// open document) except the requisites a new document takes afresh, which come from the
// auto-fill as for a new document.

#include <span>
#include <string_view>

#include "FieldMap.h"
#include "Settings.h"

// Number, date, payment term and acceptance term: taken afresh, never from the sample.
std::span<const std::string_view> FreshDocumentCodes();

// The auto-filled new document of `formId` (the counter of numbers advances as for a new
// document) with every other value of `sample` over it. Empty for an unknown form.
FieldMap DocumentFromSample(std::string_view formId, const FieldMap& sample, ApplicationProfile& profile);
