#pragma once
// Form identifiers (official form codes) and titles of the two payment documents.

#include <string_view>

#include "core/CodePage.h"

inline constexpr std::string_view kPaymentOrderId = "0401060";
inline constexpr std::string_view kPaymentRequestId = "0401061";
// Settings section of the options both payment forms share.
inline constexpr std::string_view kCommonFormsSection = "040106X";

inline constexpr std::string_view kPaymentOrderTitle = "Платежное поручение"_w;
inline constexpr std::string_view kPaymentRequestTitle = "Платежное требование"_w;

// Operation kind the forms keep in their store (VID_OPER), shown in the cell "Вид оп.".
inline constexpr std::string_view kPaymentOrderOperation = "01";
inline constexpr std::string_view kPaymentRequestOperation = "02";

// The title of a known form identifier, or the empty text.
constexpr std::string_view FormTitleById(std::string_view formId) {
  if (formId == kPaymentOrderId) return kPaymentOrderTitle;
  if (formId == kPaymentRequestId) return kPaymentRequestTitle;
  return {};
}

// Extension of the print templates: "<form id>.kym" in the program folder.
inline constexpr std::string_view kPrintLayoutExtension = ".kym";
