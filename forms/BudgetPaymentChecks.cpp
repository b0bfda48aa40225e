#include "forms/BudgetPaymentChecks.h"

#include <array>
#include <string_view>

#include "core/BudgetPayee.h"
#include "core/BudgetRulesEdition.h"
#include "core/CodePage.h"
#include "core/DatesAndPeriods.h"
#include "core/PaymentRules.h"
#include "core/RequisiteChecks.h"
#include "forms/PaymentFieldTables.h"
#include "forms/SingleTaxPayment.h"

namespace {

constexpr std::string_view kBy58n = "по 58н"_w;
constexpr std::string_view kSomeBanksRefuse = "часть банков не принимает"_w;

// Field 101: the edition's row of the status, and whether it stands for this payee.
void CheckStatusForPayee(std::string_view status, BudgetRulesEdition edition, BudgetPayee payee, RuleFaults& faults) {
  if (!IsPayerStatus(status)) return;  // the form's own rule says so
  const PayerStatusRule* rule = PayerStatusRuleOf(status, edition);
  if (rule == nullptr) {
    faults.Add(101, Joined({"Статус плательщика «"_w, status, "» не предусмотрен "_w,
                            edition == BudgetRulesEdition::Order58n ? "с 01.04.2026 (приказ 58н)"_w
                                                                    : "до 01.04.2026 (приказ 107н)"_w}));
    return;
  }
  if ((rule->payees & PayeeBit(payee)) != 0 || rule->elsewhere == RuleVerdict::Accept) return;
  const std::string text = Joined({"Статус плательщика «"_w, status, "» "_w, rule->message});
  if (rule->elsewhere == RuleVerdict::Refuse) faults.Add(101, text);
  else faults.Warn(101, text, rule->reason);
}

// What a row of kTaxFieldRules does not let through.
enum class Unwanted {
  AnyButZero,  // every value but «0» (or none)
  TaxPeriod,   // a period МС/КВ/ПЛ/ГД.NN.YYYY
};

// Fields 106-109 of a budget payment under 58н by the payee, with the source of each row.
struct TaxFieldRule {
  unsigned payees;
  std::string_view code;
  int number;
  Unwanted unwanted;
  RuleVerdict verdict;
  std::string_view source;
};
constexpr unsigned kTaxService = PayeeBit(BudgetPayee::TaxService);
constexpr unsigned kNotTaxService = kAnyPayee & ~kTaxService;
constexpr std::string_view kTaxServiceSource =
    "58н; проверки банков 2026 года: на счет 03100643000000018500 поля 106-109 только «0» при любом КБК"_w;
constexpr std::array<TaxFieldRule, 5> kTaxFieldRules = {{
    {kTaxService, "NALPLAT", 106, Unwanted::AnyButZero, RuleVerdict::Refuse, kTaxServiceSource},
    {kTaxService, "NALPER", 107, Unwanted::AnyButZero, RuleVerdict::Refuse, kTaxServiceSource},
    {kTaxService, "NDNAL", 108, Unwanted::AnyButZero, RuleVerdict::Refuse, kTaxServiceSource},
    {kTaxService, "DDNAL", 109, Unwanted::AnyButZero, RuleVerdict::Refuse, kTaxServiceSource},
    {kNotTaxService, "NALPER", 107, Unwanted::TaxPeriod, RuleVerdict::Warn,
     "58н: «0» или код таможенного органа; один банк с 01.04.2026 не принимает период ни на какой счет, "
     "другой - только на счет ФНС"_w},
}};

std::string_view CaptionOf(std::string_view code) {
  const FieldDescriptor* field = FindFieldDescriptor(PaymentOrderFields(), code);
  return field ? std::string_view(field->caption) : code;
}

bool IsUnwanted(Unwanted unwanted, const std::string& value) {
  switch (unwanted) {
    case Unwanted::AnyButZero:
      return !value.empty() && value != "0";
    case Unwanted::TaxPeriod:
      return value.size() == 10 && CheckTaxPeriod(value) && !CheckDate(value);
  }
  return false;
}

void CheckTaxFieldsForPayee(const FieldMap& fields, BudgetPayee payee, RuleFaults& faults) {
  for (const TaxFieldRule& rule : kTaxFieldRules) {
    const std::string& value = FieldValue(fields, rule.code);
    if ((rule.payees & PayeeBit(payee)) == 0 || !IsUnwanted(rule.unwanted, value)) continue;
    const std::string text =
        rule.unwanted == Unwanted::AnyButZero
            ? Joined({"Платеж на счет ФНС: поле «"_w, CaptionOf(rule.code), "» должно быть «0», в документе «"_w,
                      Shortened(value), "»"_w})
            : Joined({"Налоговый период «"_w, value, "» в поле 107: по 58н указывается «0» или код таможенного органа"_w});
    if (rule.verdict == RuleVerdict::Refuse) faults.Add(rule.number, text);
    else faults.Warn(rule.number, text, kSomeBanksRefuse);
  }
}

// Field 102 outside the single tax payment: an organisation (10-digit INN or a КИО) gives
// its KPP, an individual (12 digits) «0». Status 01 of an organisation with «0» (a state
// duty paid without its KPP) is taken by banks, so it only warns.
void CheckPayerKpp(const FieldMap& fields, std::string_view status, RuleFaults& faults) {
  const std::string& inn = FieldValue(fields, "PLAT_INN");
  const std::string& kpp = FieldValue(fields, "PLAT_KPP");
  if (!IsAllDigits(inn)) return;
  const bool noKpp = kpp.empty() || kpp == "0";
  if ((inn.size() == 10 || inn.size() == 5) && noKpp) {
    constexpr std::string_view kText = "КПП плательщика-организации в платеже в бюджет должен быть указан"_w;
    if (status == "01") faults.Warn(102, kText, kSomeBanksRefuse);
    else faults.Add(102, std::string(kText));
  } else if (inn.size() == 12 && !noKpp) {
    faults.Add(102, Joined({"КПП плательщика с ИНН из 12 цифр (физическое лицо, ИП) должен быть «0», в документе «"_w,
                            Shortened(kpp), "»"_w}));
  }
}

// Field 8: an individual entrepreneur (12-digit INN, account 40802…) paying the budget is
// named «Ф. И. О. (ИП)» under 58н.
void CheckEntrepreneurName(const FieldMap& fields, RuleFaults& faults) {
  if (FieldValue(fields, "PLAT_INN").size() != 12 || !FieldValue(fields, "PLAT_ACC").starts_with("40802")) return;
  if (Cp1251ToUpper(FieldValue(fields, "PLAT_NAME")).find("(ИП)"_w) != std::string::npos) return;
  faults.Warn(8, std::string("Плательщик - индивидуальный предприниматель: после Ф. И. О. указывается «(ИП)»"_w), kBy58n);
}

// Field 103: the tax service's payee KPP is 770701001 since 05.12.2025; the old one is
// refused on documents dated 2026 or later.
void CheckTaxServiceKpp(const FieldMap& fields, BudgetPayee payee, RuleFaults& faults) {
  if (payee != BudgetPayee::TaxService || FieldValue(fields, "POLU_KPP") != "770801001") return;
  const std::string& date = FieldValue(fields, "DOC_DATE");
  if (!CheckDate(date) || date.substr(6) < "2026") return;
  faults.Add(103, std::string("КПП получателя 770801001 заменен на 770701001 с 05.12.2025"_w));
}

}  // namespace

void CheckBudgetPayment(const FieldMap& fields, const SingleTaxPaymentRules* singleTaxPayment, RuleFaults& faults) {
  const std::string& status = FieldValue(fields, "SSTATUS");
  if (status.empty()) return;
  const BudgetRulesEdition edition = BudgetRulesEditionOf(FieldValue(fields, "DOC_DATE"));
  const BudgetPayee payee = BudgetPayeeOf(FieldValue(fields, "POLU_ACC"), FieldValue(fields, "POLU_INN"));
  const bool singleTax = singleTaxPayment && IsSingleTaxPayment(fields, *singleTaxPayment);
  CheckStatusForPayee(status, edition, payee, faults);
  if (!singleTax) CheckTaxServiceKpp(fields, payee, faults);
  if (edition != BudgetRulesEdition::Order58n) return;
  CheckEntrepreneurName(fields, faults);
  if (singleTax) return;
  CheckPayerKpp(fields, status, faults);
  CheckTaxFieldsForPayee(fields, payee, faults);
}
