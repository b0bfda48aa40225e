#pragma once
// Validation of the payment documents (CheckDocument): the required fields, then the
// form's rules in order. Nothing is changed; every fault appends one message (1251).

#include <optional>
#include <string_view>

#include "FieldMap.h"

// Codes accepted by the status and queue rules: "0" followed by first..last; the
// payment queue is also accepted as that digit alone.
struct TwoDigitCodeRange {
  char first;
  char last;
};
inline constexpr TwoDigitCodeRange kPayerStatusRange{'1', '8'};
inline constexpr TwoDigitCodeRange kPaymentQueueRange{'1', '6'};

// True when no check failed. Messages are appended to `errors`.
bool CheckPaymentOrder(const FieldMap& fields, ErrorList& errors);
bool CheckPaymentRequest(const FieldMap& fields, ErrorList& errors);
// By form identifier; nullopt for an unknown form.
std::optional<bool> CheckDocumentOfForm(std::string_view formId, const FieldMap& fields,
                                        ErrorList& errors);

struct CheckOutcome {
  bool passed = false;
  ErrorList messages;
};
// The check command's flow over a document read from a file: the payment order's tax
// fields are completed first, then the form's checks run. nullopt for an unknown form.
// The document counts as correct when `passed` holds and no message came.
std::optional<CheckOutcome> CheckDocumentForForm(std::string_view formId, FieldMap fields);
