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

// The field codes the exchange reads and writes, as indices (in the byte order of the codes).
enum class FieldSlot : std::uint8_t {
  BPLT_ACC, BPLT_BIC, BPLT_NAME, BPOL_ACC, BPOL_BIC, BPOL_NAME, CODBCLAS, CODE, CODOKATO, DDNAL, DOC_DATE,
  NALPER, NALPLAT, NAZN_PL, NDNAL, NDOC, NDS, NDS_PR, OCHER, PLAT_ACC, PLAT_INN, PLAT_KPP, PLAT_NAME,
  POLU_ACC, POLU_INN, POLU_KPP, POLU_NAME, SROC_AR, SROK, SROK_AC, SSTATUS, SUM_NUMB, SUM_TEXT,
  USL_OPLAT, VID_OPER, VID_PL,
  Count
};
inline constexpr std::size_t kFieldSlotCount = static_cast<std::size_t>(FieldSlot::Count);

std::string_view FieldSlotCode(FieldSlot slot);
// The slot of a code; Count for a code the exchange does not carry.
FieldSlot FindFieldSlot(std::string_view code);

// The values of a field map by slot (views into the map); codes absent read as empty.
using FieldViews = std::array<std::string_view, kFieldSlotCount>;
void ViewFields(const FieldMap& fields, FieldViews& views);

struct DirectField {
  ExchangeKey key;
  FieldSlot field;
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
