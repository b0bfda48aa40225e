#pragma once
// Who a budget payment goes to, told by the payee's account and INN: the tax service's
// single account, the customs service's, an account of enforcement proceedings (03212…),
// another treasury account, or no budget payee at all.

#include <string_view>

enum class BudgetPayee { TaxService, Customs, Enforcement, OtherBudget, NotBudget };

BudgetPayee BudgetPayeeOf(std::string_view account, std::string_view inn);

// The single treasury accounts and INNs the payees are known by.
inline constexpr std::string_view kTaxServiceAccount = "03100643000000018500";
inline constexpr std::string_view kTaxServiceInn = "7727406020";
inline constexpr std::string_view kCustomsAccount = "03100643000000019502";
inline constexpr std::string_view kCustomsInn = "7730176610";
