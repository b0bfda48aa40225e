#pragma once
// Which field of the payment forms each key of a document section carries: the keys whose
// value is the field's text as it stands. The reader and the writer both use this table;
// keys with a value form of their own (sum, dates, names, banks, purpose, terms) are
// worked out in each of them.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "exchange/ExchangeFormat.h"
#include "core/FieldMap.h"

enum ExchangeForms : std::uint8_t { kOrderForm = 1, kRequestForm = 2, kBothForms = 3 };

// A key whose value is the text of one field.
struct DirectField {
  ExchangeKey key;
  std::string_view code;
  std::uint8_t forms;
};

std::span<const DirectField> DirectFields();

// kOrderForm, kRequestForm, or 0 for an unknown form.
std::uint8_t ExchangeFormBit(std::string_view formId);

// The bank's name and its place as the format writes them in two lines: the text before
// the last single space followed by "г." or "г " is the name, the rest the place; without
// one, all is the name. The name, a space and the place give the text back.
struct BankNameLines {
  std::string_view name;
  std::string_view place;
};
BankNameLines SplitBankName(std::string_view bankText);
