#include "core/BudgetPayee.h"

BudgetPayee BudgetPayeeOf(std::string_view account, std::string_view inn) {
  if (account == kTaxServiceAccount) return BudgetPayee::TaxService;
  if (account == kCustomsAccount) return BudgetPayee::Customs;
  // Without the account, the INN of the tax service's or the customs' payee still tells them.
  if (account.empty() && inn == kTaxServiceInn) return BudgetPayee::TaxService;
  if (account.empty() && inn == kCustomsInn) return BudgetPayee::Customs;
  if (account.starts_with("03212")) return BudgetPayee::Enforcement;
  // Treasury accounts (03100…, 03212…, 03222…, 03232… and the rest), and the single
  // treasury accounts 40101/40102 of older documents.
  if (account.starts_with("03") || account.starts_with("40101") || account.starts_with("40102"))
    return BudgetPayee::OtherBudget;
  return BudgetPayee::NotBudget;
}
