#pragma once
// Checks of single requisites of a payment document and of its required fields, with
// the control digits of the INN and the УИН (Windows-1251 texts).

#include <cstddef>
#include <span>
#include <string_view>

#include "core/FieldMap.h"

struct RequiredField {
  std::string_view code;
  std::string_view message;  // appended when the field is empty
};
// The fields a payment document must fill, in the order their messages come.
std::span<const RequiredField> RequiredFields();
// True for the code of one of them.
bool IsRequiredField(std::string_view code);

// Appends one message per empty required field, in table order; returns their number.
std::size_t CheckRequiredFields(const FieldMap& fields, ErrorList& errors);

// Field 60/61. "0" (no INN), a five-digit КИО of a foreign organisation, ten digits
// (organisation) or twelve (individual); no number begins with «00». Digits 3-4 are not
// read: since 2026 new INNs carry an index there, no longer the tax office's code.
bool CheckInnFormat(std::string_view text);
// The check digits of a ten- or twelve-digit INN; true for "0" and a КИО, which have none.
bool CheckInnDigits(std::string_view text);

// Field 102/103: "0", or NNNNPPXXX with PP digits or capital Latin letters, not beginning with «00».
bool CheckKppFormat(std::string_view text);

// Empty, or 20 characters: five digits, a digit or one of the letters of the chart of
// accounts (A B C E H K M P T X), fourteen digits.
bool CheckAccountFormat(std::string_view text);
// Treasury accounts (03...) of budget payees: no control key, no currency digits.
bool IsTreasuryAccount(std::string_view text);
// Characters 6-8 are the ruble's 810; treasury accounts pass as they are.
bool CheckRubleAccount(std::string_view text);

// Field 104: "0" or 20 digits.
bool CheckKbkFormat(std::string_view text);
// Field 105: "0", 8 or 11 digits.
bool CheckOktmoFormat(std::string_view text);
// Field 106: one of the bases in force.
bool CheckTaxBasis(std::string_view text);

// Field 22 (Код, УИН): "0", 20 digits, or 25 digits and letters.
bool CheckUinFormat(std::string_view text);
// The check digit of a УИН of 20 or 25 digits; true for every other form, which carries none.
bool CheckUinDigit(std::string_view text);

bool IsAllDigits(std::string_view text);
