#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FormIdentity.h"
#include "tests/forms/FormLogicFixture.h"
#include "forms/RequisiteCollection.h"
#include "tests/common/TestText.h"

namespace {

class RequisiteCollection : public FormLogicTest {
 protected:
  RequisiteRecords Collect(std::string_view form, const FieldMap& store) {
    return CollectRequisitesOfForm(form, store, profile_);
  }
  static std::vector<std::string> Names(const RequisiteRecords& records) {
    std::vector<std::string> names;
    for (const auto& [name, record] : records) names.push_back(U(name));
    return names;
  }
};

const FieldMap kFilledParties = {
    {"PLAT_INN", "7701000001"},  {"PLAT_NAME", "Romashka"}, {"PLAT_ACC", "40702810900000000001"},
    {"BPLT_BIC", "044525225"},   {"POLU_INN", "6901000002"}, {"POLU_KPP", "690101001"},
    {"POLU_NAME", "Lyutik"},
};

TEST_F(RequisiteCollection, OfAFilledOrderGivesSevenCaptionsPerPartyKppIncluded) {
  const RequisiteRecords records = Collect(kPaymentOrderId, kFilledParties);
  EXPECT_EQ(Names(records), (std::vector<std::string>{"0401060##Плательщик", "0401060##Получатель"}));
  const RequisiteRecord& payer = records.at(W("0401060##Плательщик"));
  const RequisiteRecord expected = {
      {W("ИНН плательщика"), "7701000001"},
      {W("КПП плательщика"), ""},
      {W("Счет плательщика"), "40702810900000000001"},
      {W("Наименование плательщика"), "Romashka"},
      {W("Наименование банка плат"), ""},
      {W("БИК банка плательщика"), "044525225"},
      {W("Корр. счет банка плат"), ""},
  };
  EXPECT_EQ(payer, expected);
  const RequisiteRecord& recipient = records.at(W("0401060##Получатель"));
  EXPECT_EQ(recipient.size(), 7u);
  EXPECT_EQ(recipient.at(W("КПП получателя")), "690101001");
}

TEST_F(RequisiteCollection, OfARequestKeepTheKppsAsTheOrdersDo) {
  const RequisiteRecords records = Collect(kPaymentRequestId, kFilledParties);
  ASSERT_EQ(records.size(), 2u);
  for (const auto& [name, record] : records) {
    EXPECT_EQ(record.size(), 7u) << U(name);
    EXPECT_EQ(record.count(W("КПП плательщика")) + record.count(W("КПП получателя")), 1u) << U(name);
  }
  EXPECT_EQ(records.at(W("0401061##Получатель")).at(W("КПП получателя")), "690101001");
  EXPECT_EQ(records.at(W("0401061##Плательщик")).at(W("ИНН плательщика")), "7701000001");
}

TEST_F(RequisiteCollection, SkipsAPartyWithNothingButItsKpp) {
  EXPECT_TRUE(Collect(kPaymentOrderId, {}).empty());
  EXPECT_TRUE(Collect(kPaymentOrderId, {{"PLAT_KPP", "770101001"}, {"POLU_KPP", "690101001"}}).empty());
  const RequisiteRecords onlyBank = Collect(kPaymentOrderId, {{"BPOL_ACC", "30101810700000000679"}});
  EXPECT_EQ(Names(onlyBank), (std::vector<std::string>{"0401060##Получатель"}));
}

TEST_F(RequisiteCollection, FollowsEachFormsOwnSaveSwitches) {
  ASSERT_TRUE(profile_.WriteInt(kPaymentOrderId, "SavePolu", 0));
  EXPECT_EQ(Names(Collect(kPaymentOrderId, kFilledParties)), (std::vector<std::string>{"0401060##Плательщик"}));
  EXPECT_EQ(Collect(kPaymentRequestId, kFilledParties).size(), 2u);

  ASSERT_TRUE(profile_.WriteInt(kPaymentRequestId, "SavePlt", 0));
  EXPECT_EQ(Names(Collect(kPaymentRequestId, kFilledParties)), (std::vector<std::string>{"0401061##Получатель"}));
  EXPECT_TRUE(Collect("0401062", kFilledParties).empty());
}

}  // namespace
