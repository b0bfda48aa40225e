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

struct TaxField {
  std::string_view code;
  int number;
};
constexpr std::array<TaxField, 4> kZeroForTaxService = {{{"NALPLAT", 106}, {"NALPER", 107}, {"NDNAL", 108}, {"DDNAL", 109}}};

std::string_view CaptionOf(std::string_view code) {
  const FieldDescriptor* field = FindFieldDescriptor(PaymentOrderFields(), code);
  return field ? std::string_view(field->caption) : code;
}

// Fields 106-109 of any payment to the tax service's account are «0» (58н); elsewhere a
// tax period in 107 is no longer taken by every bank.
void CheckTaxFieldsForPayee(const FieldMap& fields, BudgetPayee payee, RuleFaults& faults) {
  if (payee == BudgetPayee::TaxService) {
    for (const TaxField& field : kZeroForTaxService) {
      const std::string& value = FieldValue(fields, field.code);
      if (value.empty() || value == "0") continue;
      faults.Add(field.number, Joined({"Платеж на счет ФНС: поле «"_w, CaptionOf(field.code), "» должно быть «0», в документе «"_w,
                                       Shortened(value), "»"_w}));
    }
    return;
  }
  const std::string& period = FieldValue(fields, "NALPER");
  if (period.size() == 10 && CheckTaxPeriod(period) && !CheckDate(period))
    faults.Warn(107, Joined({"Налоговый период «"_w, period, "» в поле 107: по 58н указывается «0» или код таможенного органа"_w}),
                kSomeBanksRefuse);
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
