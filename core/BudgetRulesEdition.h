#pragma once
// Which rules of budget payments judge a document: Приказ Минфина России от 12.11.2013
// № 107н as amended, for documents dated before 01.04.2026, and Приказ Минфина России от
// 16.05.2025 № 58н, which replaced it on that day, for those dated on or after.

#include <optional>
#include <string_view>

enum class BudgetRulesEdition { Order107n, Order58n };

// By the day number of the document's date (days since 1970-01-01); a document without a
// readable date is judged by the rules in force.
BudgetRulesEdition BudgetRulesEditionOn(std::optional<long> documentDay);
// By the document's date DD.MM.YYYY.
BudgetRulesEdition BudgetRulesEditionOf(std::string_view documentDate);
