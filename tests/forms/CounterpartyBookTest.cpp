#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "forms/AutoFill.h"
#include "forms/CounterpartyBook.h"
#include "tests/common/CurrentDocuments.h"
#include "core/FormIdentity.h"
#include "tests/forms/FormLogicFixture.h"
#include "forms/RequisiteCollection.h"
#include "tests/common/TestText.h"

namespace {

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> Names(const std::vector<Counterparty>& found) {
  std::vector<std::string> names;
  for (const Counterparty& counterparty : found) names.push_back(U(counterparty.name) + " " + counterparty.account);
  return names;
}

class CounterpartyBookTest : public FormLogicTest {
 protected:
  CounterpartyBookTest() { book_.Load(folder_ / "groups"); }

  // The records a save of this document stores.
  RequisiteRecords RecordsOf(const FieldMap& document) {
    return CollectRequisitesOfForm(kPaymentOrderId, document, profile_);
  }
  void Store(const FieldMap& document) {
    std::string failure;
    ASSERT_TRUE(book_.Store(RecordsOf(document), failure)) << U(failure);
  }

  CounterpartyBook book_;
};

TEST_F(CounterpartyBookTest, KeepsOneRowPerCounterpartyAndAccountAcrossStarts) {
  FieldMap order = CorrectOrder("16.12.2026");
  order["POLU_NAME"] = W("АО \"Лютик\"\r\nфилиал");
  Store(order);
  Store(order);  // the same INN and account again: no second row
  order["POLU_NAME"] = W("АО \"Лютик и Ко\"");
  Store(order);  // ... and a new name updates the row
  order["POLU_ACC"] = "40702810100000000002";
  Store(order);  // a second account of the same INN is a row of its own

  CounterpartyBook again;
  again.Load(folder_ / "groups");
  EXPECT_TRUE(again.Problems().empty());
  const auto recipients = again.Search(kPaymentOrderId, Party::Recipient, "");
  EXPECT_EQ(Names(recipients), (std::vector<std::string>{"АО \"Лютик и Ко\" 40706810900000064381",
                                                         "АО \"Лютик и Ко\" 40702810100000000002"}));
  EXPECT_EQ(recipients[0].inn, "7725088527");
  EXPECT_EQ(recipients[0].kpp, "772501001");
  EXPECT_EQ(recipients[0].bik, "044525555");
  // The payer is kept too, in its own vocabulary.
  EXPECT_EQ(Names(again.Search(kPaymentOrderId, Party::Payer, "")),
            (std::vector<std::string>{"ООО \"Ромашка\" 40702810938120061991"}));
  EXPECT_TRUE(again.Search(kPaymentRequestId, std::nullopt, "").empty());
}

TEST_F(CounterpartyBookTest, StoresAMultiLineNameWithItsBreaksAsSpaces) {
  FieldMap order = CorrectOrder("16.12.2026");
  order["POLU_NAME"] = W("ООО \"Ромашка\"\r\nфилиал № 2");
  Store(order);
  EXPECT_EQ(U(book_.Search(kPaymentOrderId, Party::Recipient, "").front().name), "ООО \"Ромашка\" филиал № 2");
  EXPECT_NE(FileBytes(folder_ / "groups" / "0401060-recipients.vc1").find(W("ООО \"Ромашка\" филиал № 2")),
            std::string::npos);
}

TEST_F(CounterpartyBookTest, FindsTheStartOfAnyWordOfTheNameOrOfTheInnOrAccount) {
  FieldMap order = CorrectOrder("16.12.2026");
  order["POLU_NAME"] = W("Общество с ограниченной ответственностью «Торговый дом «Волга»»");
  Store(order);
  const struct {
    const char* typed;
    bool found;
  } cases[] = {
      {"общ", true}, {"ТОРГ", true}, {"волг", true}, {"«Волга", true}, {"дом", true},
      {"7725", true}, {"4070681", true}, {"олга", false}, {"7726", false}, {"Ромашка", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(book_.Search(kPaymentOrderId, Party::Recipient, W(c.typed)).size(), c.found ? 1u : 0u) << c.typed;
}

// The user's own organisation (its INN in the settings' own requisites) is never a
// counterparty: saved documents do not record it, and one recorded before is not found.
TEST_F(CounterpartyBookTest, NeverKeepsNorFindsTheUsersOwnOrganisation) {
  FieldMap order = CorrectOrder("16.12.2026");
  const std::string ownInn = FieldValue(order, "PLAT_INN");
  ASSERT_FALSE(ownInn.empty());
  Store(order);  // before the own requisites were set: the payer is recorded
  ASSERT_EQ(book_.Search(kPaymentOrderId, Party::Payer, "").size(), 1u);

  ASSERT_TRUE(profile_.WriteString(kPaymentOrderId, "PltInn", ownInn));
  ASSERT_TRUE(profile_.WriteString(kPaymentRequestId, "PoluInn", "5260123456"));
  EXPECT_EQ(OwnOrganisationInns(profile_), (std::vector<std::string>{ownInn, "5260123456"}));
  book_.SetOwnInns(OwnOrganisationInns(profile_));
  EXPECT_TRUE(book_.Search(kPaymentOrderId, Party::Payer, "").empty());
  EXPECT_TRUE(book_.Search(kPaymentOrderId, std::nullopt, ownInn).empty());
  for (const Counterparty& listed : book_.All(kPaymentOrderId)) EXPECT_NE(listed.inn, ownInn);
  ASSERT_EQ(book_.Search(kPaymentOrderId, Party::Recipient, "").size(), 1u) << "the others stay";

  // A new account of the own organisation is not recorded either; the recipient is.
  order["PLAT_ACC"] = "40702810100000000002";
  order["POLU_INN"] = ownInn;  // a transfer between the organisation's own accounts
  order["POLU_ACC"] = "40702810200000000003";
  Store(order);
  EXPECT_EQ(FileBytes(folder_ / "groups" / "0401060-payers.vc1").find("40702810100000000002"), std::string::npos);
  EXPECT_EQ(FileBytes(folder_ / "groups" / "0401060-recipients.vc1").find("40702810200000000003"), std::string::npos);
  EXPECT_EQ(book_.Search(kPaymentOrderId, Party::Recipient, "").size(), 1u);
}

TEST_F(CounterpartyBookTest, LeavesADamagedFileAloneAndSaysSo) {
  std::filesystem::create_directories(folder_ / "groups");
  const auto file = folder_ / "groups" / "0401060-recipients.vc1";
  const std::string damaged = W("Что-то другое\r\nИНН\tСчет\r\n123\t456\r\n");
  std::ofstream(file, std::ios::binary) << damaged;
  CounterpartyBook book;
  book.Load(folder_ / "groups");
  ASSERT_EQ(book.Problems().size(), 1u);
  EXPECT_NE(U(book.Problems().front()).find("0401060-recipients.vc1"), std::string::npos);

  std::string failure;
  EXPECT_FALSE(book.Store(RecordsOf(CorrectOrder("16.12.2026")), failure));
  EXPECT_NE(U(failure).find("поврежден"), std::string::npos) << U(failure);
  EXPECT_EQ(FileBytes(file), damaged) << "never rewritten from nothing";
  // The other party still works.
  EXPECT_EQ(book.Search(kPaymentOrderId, Party::Payer, "").size(), 1u);
  EXPECT_EQ(book.Table(kPaymentOrderId, Party::Recipient), nullptr);
}

TEST_F(CounterpartyBookTest, PutsTheWholeBlockOfItsPartyIntoTheForm) {
  Store(CorrectOrder("16.12.2026"));
  const Counterparty recipient = book_.Search(kPaymentOrderId, Party::Recipient, "").front();
  const FieldMap fields = CounterpartyFields(recipient);
  EXPECT_EQ(fields, (FieldMap{{"BPOL_ACC", "30101810400000000555"}, {"BPOL_BIC", "044525555"},
                              {"BPOL_NAME", W("Банк ВТБ (ПАО) г. Москва")}, {"POLU_ACC", "40706810900000064381"},
                              {"POLU_INN", "7725088527"}, {"POLU_KPP", "772501001"}, {"POLU_NAME", W("АО \"Лютик\"")}}));
}

}  // namespace
