#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/BudgetPayee.h"
#include "core/BudgetRulesEdition.h"
#include "core/PaymentRules.h"

namespace {

TEST(BudgetRulesEdition, Is107nBefore1April2026And58nFromThatDay) {
  EXPECT_EQ(BudgetRulesEditionOf("31.03.2026"), BudgetRulesEdition::Order107n);
  EXPECT_EQ(BudgetRulesEditionOf("16.02.2026"), BudgetRulesEdition::Order107n);
  EXPECT_EQ(BudgetRulesEditionOf("01.04.2026"), BudgetRulesEdition::Order58n);
  EXPECT_EQ(BudgetRulesEditionOf("02.01.2027"), BudgetRulesEdition::Order58n);
  // A document without a readable date is judged by the rules in force.
  EXPECT_EQ(BudgetRulesEditionOf(""), BudgetRulesEdition::Order58n);
  EXPECT_EQ(BudgetRulesEditionOf("31.02.2026"), BudgetRulesEdition::Order58n);
}

TEST(BudgetPayee, IsToldByTheAccountAndTheInn) {
  const struct {
    const char* account;
    const char* inn;
    BudgetPayee payee;
  } cases[] = {
      {"03100643000000018500", "7727406020", BudgetPayee::TaxService},
      {"", "7727406020", BudgetPayee::TaxService},
      {"03100643000000019502", "7730176610", BudgetPayee::Customs},
      {"03212643000000017300", "7736050003", BudgetPayee::Enforcement},
      {"03100643000000017300", "7736050003", BudgetPayee::OtherBudget},
      {"03222643450000007300", "7736050003", BudgetPayee::OtherBudget},
      {"40101810045250010041", "7736050003", BudgetPayee::OtherBudget},
      {"40706810900000064381", "7727406020", BudgetPayee::NotBudget},
  };
  for (const auto& c : cases) EXPECT_EQ(BudgetPayeeOf(c.account, c.inn), c.payee) << c.account << " " << c.inn;
}

// Each status of either edition is in the «Статус» list, in one row of its edition at most,
// and each row names its source.
TEST(PayerStatusRules, HoldEachStatusOnceAnEditionAndNameTheirSources) {
  std::set<std::string> listed;
  for (const CodeMeaning& status : PayerStatuses()) listed.insert(std::string(status.code));
  std::set<std::pair<int, std::string>> seen;
  for (const PayerStatusRule& rule : PayerStatusRules()) {
    EXPECT_FALSE(rule.source.empty()) << rule.codes;
    EXPECT_EQ(rule.elsewhere != RuleVerdict::Accept, !rule.message.empty()) << rule.codes;
    EXPECT_EQ(rule.elsewhere == RuleVerdict::Warn, !rule.reason.empty()) << rule.codes;
    for (std::size_t at = 0; at < rule.codes.size(); at += 3) {
      const std::string code(rule.codes.substr(at, 2));
      EXPECT_TRUE(listed.count(code)) << code;
      EXPECT_TRUE(seen.insert({static_cast<int>(rule.edition), code}).second) << code << " twice";
      EXPECT_EQ(PayerStatusRuleOf(code, rule.edition), &rule) << code;
    }
  }
  // 58н refuses 20 and the statuses of earlier lists outright; 107н does not know 32.
  for (const char* code : {"20", "14", "18", "21", "22", "25", "26", "09"})
    EXPECT_EQ(PayerStatusRuleOf(code, BudgetRulesEdition::Order58n), nullptr) << code;
  EXPECT_EQ(PayerStatusRuleOf("32", BudgetRulesEdition::Order107n), nullptr);
  EXPECT_NE(PayerStatusRuleOf("20", BudgetRulesEdition::Order107n), nullptr);
}

TEST(TaxBases, Of58nTakeTheCustomsDecisionPR) {
  EXPECT_TRUE(IsTaxBasisOf("\xcf\xd0", BudgetRulesEdition::Order58n));  // ПР
  EXPECT_FALSE(IsTaxBasisOf("\xcf\xd0", BudgetRulesEdition::Order107n));
  EXPECT_TRUE(IsTaxBasisOf("0", BudgetRulesEdition::Order107n));
}

}  // namespace
