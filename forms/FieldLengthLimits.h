#pragma once
// The longest value each field of a payment document holds: the limits banks set (purpose
// 210 characters, the parties' names 160, the tax document's number 15) and, for every other
// text, what the form's text controls hold. The import refuses a value past its field's
// limit, the check and the export name it. Windows-1251 texts, one byte a character.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kPurposeLengthLimit = 210;
inline constexpr std::size_t kPartyNameLengthLimit = 160;
inline constexpr std::size_t kTaxDocumentNumberLengthLimit = 15;

// The limit of a field code (kTextReadLimit for the fields without one of their own).
std::size_t FieldLengthLimit(std::string_view code);

// «<the field's caption> длиннее N знаков: M» when the value is past its field's limit on the
// form; nullopt when it fits.
std::optional<std::string> FieldLengthFault(std::string_view formId, std::string_view code, std::string_view value);
