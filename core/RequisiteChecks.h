#pragma once
// Checks of single requisites and of the required fields of a payment document.
// Presence, length and allowed characters only: no control digits.

#include <cstddef>
#include <string_view>

#include "FieldMap.h"

// Appends one message per empty required field, in table order; returns their number.
std::size_t CheckRequiredFields(const FieldMap& fields, ErrorList& errors);

bool CheckInnFormat(std::string_view text);
bool CheckKppFormat(std::string_view text);
bool CheckAccountFormat(std::string_view text);
bool CheckRubleAccount(std::string_view text);
bool CheckKbkFormat(std::string_view text);
bool CheckOkatoFormat(std::string_view text);
bool CheckTaxBasis(std::string_view text);
bool IsAllDigits(std::string_view text);
