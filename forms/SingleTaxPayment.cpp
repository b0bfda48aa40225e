#include "forms/SingleTaxPayment.h"

#include "core/CodePage.h"
#include "core/DataPlaces.h"
#include "core/IniFile.h"
#include "forms/RuleMessages.h"
#include "forms/PaymentFieldTables.h"

namespace {

constexpr std::string_view kCheckSection = "Check";
constexpr std::string_view kFillSection = "Fill";

FieldMap ReadSection(const std::filesystem::path& file, std::string_view section) {
  FieldMap values;
  for (const FieldDescriptor& field : PaymentOrderFields())
    if (auto value = ReadIniValue(file, section, field.code)) values.insert_or_assign(field.code, std::move(*value));
  return values;
}

}  // namespace

std::optional<SingleTaxPaymentRules> ReadSingleTaxPaymentRules(const std::filesystem::path& file) {
  SingleTaxPaymentRules rules{ReadSection(file, kCheckSection), ReadSection(file, kFillSection)};
  if (FieldValue(rules.required, "CODBCLAS").empty()) return std::nullopt;
  return rules;
}

std::optional<SingleTaxPaymentRules> ReadProgramSingleTaxPaymentRules(const DataPlaces& places) {
  return ReadSingleTaxPaymentRules(places.VocabularyFolder() / "enp.ini");
}

bool IsSingleTaxPayment(const FieldMap& fields, const SingleTaxPaymentRules& rules) {
  return FieldValue(fields, "CODBCLAS") == FieldValue(rules.required, "CODBCLAS");
}

FieldMap SingleTaxPaymentValues(const SingleTaxPaymentRules& rules) {
  FieldMap values = rules.filled;
  for (const auto& [code, value] : rules.required) values.insert_or_assign(code, value);
  return values;
}

void CheckSingleTaxPayment(const FieldMap& fields, const SingleTaxPaymentRules& rules, RuleFaults& faults) {
  if (!IsSingleTaxPayment(fields, rules)) return;
  constexpr std::string_view kPrefix = "Единый налоговый платеж: "_w;
  // Tax agents have paid the single payment by notices only since 2024.
  if (FieldValue(fields, "SSTATUS") == "02")
    faults.Add(101, Joined({kPrefix, "статус плательщика «02» не применяется"_w}));
  for (const auto& [code, wanted] : rules.required) {
    const std::string& value = FieldValue(fields, code);
    if (value == wanted) continue;
    const FieldDescriptor* field = FindFieldDescriptor(PaymentOrderFields(), code);
    const std::string_view caption = field ? std::string_view(field->caption) : std::string_view(code);
    faults.Add(OfficialFieldNumber(code),
               Joined({kPrefix, "поле «"_w, caption, "» должно быть «"_w, wanted, "», в документе «"_w,
                       Shortened(value), "»"_w}));
  }
}
