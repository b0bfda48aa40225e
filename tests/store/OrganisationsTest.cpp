#include <gtest/gtest.h>

#include <fstream>

#include "core/FileAccess.h"
#include "core/FormIdentity.h"
#include "store/Organisations.h"
#include "tests/common/FixedClock.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

class OrganisationBookTest : public ::testing::Test {
 protected:
  OrganisationBookTest() : profile_(folder_ / "config" / "vyr_l.ini"), book_(folder_ / "organisations", profile_) {}

  void Set(std::string_view section, std::string_view key, std::string_view value) {
    ASSERT_TRUE(profile_.WriteString(section, key, value));
  }
  // The own requisites of a profile as the program before organisations kept them.
  void WriteOldProfile() {
    Set(kPaymentOrderId, "PltName", W("ООО \"Ромашка\""));
    Set(kPaymentOrderId, "PltInn", "7701000001");
    Set(kPaymentOrderId, "PltKpp", "770101001");
    Set(kPaymentOrderId, "PltAcc", "40702810900000000001");
    Set(kPaymentOrderId, "BankBik", "044525225");
    Set(kPaymentOrderId, "BankName", W("ПАО СБЕРБАНК г. Москва"));
    Set(kPaymentOrderId, "BankAcc", "30101810400000000225");
    Set(kPaymentOrderId, "StartNo", "57");
    Set(kPaymentRequestId, "PoluName", W("ООО \"Ромашка\""));
    Set(kPaymentRequestId, "PoluInn", "7701000001");
    Set(kPaymentRequestId, "PoluAcc", "40702810500000000002");
    Set(kPaymentRequestId, "BankBik", "044525593");
    Set(kPaymentRequestId, "BankName", W("АО \"АЛЬФА-БАНК\" г. Москва"));
    Set(kPaymentRequestId, "BankAcc", "30101810200000000593");
    Set(kPaymentRequestId, "StartNo", "12");
  }
  Organisation Named(std::string_view name, std::string_view inn, std::string_view account) {
    Organisation organisation;
    organisation.name = W(name);
    organisation.inn = inn;
    organisation.accounts.push_back({std::string(account), "044525225", W("ПАО СБЕРБАНК"), "30101810400000000225"});
    return organisation;
  }
  void WriteFile(std::string_view name, std::string_view bytes) {
    fs::create_directories(folder_ / "organisations");
    std::ofstream(folder_ / "organisations" / name, std::ios::binary) << bytes;
  }

  FixedClock clock_{15, 8, 2027};
  TemporaryFolder folder_;
  ApplicationProfile profile_;
  OrganisationBook book_;
};

TEST_F(OrganisationBookTest, AnOldProfileBecomesTheFirstOrganisationWithItsRequisitesAccountsAndCounters) {
  WriteOldProfile();
  ASSERT_TRUE(book_.Load());
  ASSERT_EQ(book_.All().size(), 1u);
  const std::optional<Organisation> first = book_.Current();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(U(first->name), "ООО \"Ромашка\"");
  EXPECT_EQ(first->inn, "7701000001");
  EXPECT_EQ(first->kpp, "770101001");
  // The request was kept on another account in another bank: both accounts stay, each form its own.
  ASSERT_EQ(first->accounts.size(), 2u);
  EXPECT_EQ(first->AccountFor(kPaymentOrderId)->number, "40702810900000000001");
  EXPECT_EQ(first->AccountFor(kPaymentOrderId)->bik, "044525225");
  EXPECT_EQ(first->AccountFor(kPaymentRequestId)->number, "40702810500000000002");
  EXPECT_EQ(first->AccountFor(kPaymentRequestId)->corrAccount, "30101810200000000593");
  // The numbering goes on from the old counters in this year.
  EXPECT_EQ(first->NextNumber(kPaymentOrderId, 2027), 57);
  EXPECT_EQ(first->NextNumber(kPaymentRequestId, 2027), 12);
  EXPECT_TRUE(book_.Problems().empty());

  // The old keys stay in the profile as they were.
  EXPECT_EQ(profile_.ReadFileString(kPaymentOrderId, "PltInn"), "7701000001");
  EXPECT_EQ(profile_.ReadFileInt(kPaymentOrderId, "StartNo", 0), 57);
}

TEST_F(OrganisationBookTest, AProfileWithoutRequisitesStillGivesOneOrganisationToFillIn) {
  ASSERT_TRUE(book_.Load());
  ASSERT_EQ(book_.All().size(), 1u);
  EXPECT_EQ(U(book_.All().front().Caption()), "(без названия)");
  EXPECT_EQ(book_.CurrentId(), 1);
}

TEST_F(OrganisationBookTest, TheMoveFromTheProfileHappensOnceAndNeverOverAnEditedOrganisation) {
  WriteOldProfile();
  ASSERT_TRUE(book_.Load());
  Organisation edited = *book_.Current();
  edited.name = W("ООО \"Ромашка-2\"");
  std::string failure;
  ASSERT_TRUE(book_.Update(edited, failure)) << U(failure);

  OrganisationBook again(folder_ / "organisations", profile_);
  ASSERT_TRUE(again.Load());
  ASSERT_EQ(again.All().size(), 1u);
  EXPECT_EQ(U(again.Current()->name), "ООО \"Ромашка-2\"");
}

TEST_F(OrganisationBookTest, AnOrganisationReadsBackAsItWasWritten) {
  Organisation organisation = Named("ИП Петров \"Пётр\"\r\nПетрович ", "500100732259", "40802810900000000003");
  organisation.kpp = "";
  organisation.accounts.push_back({"40802810100000000004", "044525593", W("АО \"АЛЬФА-БАНК\""), "30101810200000000593"});
  organisation.requestAccount = "40802810100000000004";
  organisation.vatRate = W("Без НДС");
  organisation.queue = "5";
  organisation.singleTaxPayment["OKATO"] = "45382000";
  organisation.SetNextNumber(kPaymentOrderId, 2026, 301);
  organisation.SetNextNumber(kPaymentOrderId, 2027, 4);
  organisation.SetNextNumber(kPaymentRequestId, 2027, 2);
  organisation.id = 7;

  std::string failure;
  const std::optional<Organisation> read = ParseOrganisationFile(OrganisationFileText(organisation), failure);
  ASSERT_TRUE(read) << U(failure);
  EXPECT_EQ(read->name, organisation.name);
  EXPECT_EQ(read->inn, organisation.inn);
  EXPECT_EQ(read->kpp, "");
  ASSERT_EQ(read->accounts.size(), 2u);
  EXPECT_EQ(read->accounts[1].bankName, organisation.accounts[1].bankName);
  EXPECT_EQ(read->AccountFor(kPaymentRequestId)->number, "40802810100000000004");
  EXPECT_EQ(read->AccountFor(kPaymentOrderId)->number, "40802810900000000003");
  EXPECT_EQ(read->vatRate, organisation.vatRate);
  EXPECT_EQ(read->queue, "5");
  EXPECT_EQ(read->singleTaxPayment, organisation.singleTaxPayment);
  EXPECT_EQ(read->nextNumbers, organisation.nextNumbers);
  EXPECT_EQ(read->NextNumber(kPaymentRequestId, 2026), 1);
}

TEST_F(OrganisationBookTest, DamagedFilesAreNamedAndLeftWhileTheOthersLoad) {
  WriteOldProfile();
  Organisation good = Named("ООО \"Лютик\"", "7702000002", "40702810000000000005");
  WriteFile("4.ini", OrganisationFileText(good));
  WriteFile("2.ini", std::string("\x00\x01garbage\xff", 11));
  WriteFile("3.ini", std::string(300 * 1024, '['));
  fs::create_directories(folder_ / "organisations" / "5.ini");
  WriteFile("notes.txt", "not an organisation");

  ASSERT_TRUE(book_.Load());
  ASSERT_EQ(book_.All().size(), 1u);
  EXPECT_EQ(book_.All().front().id, 4);
  EXPECT_EQ(book_.CurrentId(), 4);
  ASSERT_EQ(book_.Problems().size(), 3u);
  EXPECT_NE(U(book_.Problems()[0]).find("2.ini"), std::string::npos);
  EXPECT_NE(U(book_.Problems()[1]).find("файл слишком велик"), std::string::npos);
  // With files there, the profile is not taken for a first organisation, and nothing is rewritten.
  EXPECT_FALSE(fs::exists(folder_ / "organisations" / "1.ini"));
  std::error_code error;
  EXPECT_EQ(ReadWholeFile(folder_ / "organisations" / "2.ini", error)->size(), 11u);

  // A new organisation never takes the number of a damaged file.
  Organisation added = Named("ООО \"Астра\"", "7703000003", "40702810300000000006");
  std::string failure;
  ASSERT_TRUE(book_.Add(added, failure)) << U(failure);
  EXPECT_EQ(added.id, 6);
}

TEST_F(OrganisationBookTest, TheOwnRequisiteKeysOfTheProfileReachTheCurrentOrganisation) {
  WriteOldProfile();
  ASSERT_TRUE(book_.Load());
  profile_.SetOverlay(&book_);
  Organisation second = Named("ООО \"Лютик\"", "7702000002", "40702810000000000005");
  std::string failure;
  ASSERT_TRUE(book_.Add(second, failure)) << U(failure);

  EXPECT_EQ(profile_.ReadString(kPaymentOrderId, "PltInn"), "7701000001");
  ASSERT_TRUE(book_.SetCurrent(second.id));
  EXPECT_EQ(profile_.ReadString(kPaymentOrderId, "PltInn"), "7702000002");
  EXPECT_EQ(profile_.ReadString(kPaymentRequestId, "PoluAcc"), "40702810000000000005");
  EXPECT_EQ(profile_.ReadInt(kPaymentOrderId, "StartNo", 0), 1);
  // Without a rate of its own, the settings' rate; keys the organisation does not keep pass on.
  EXPECT_EQ(profile_.ReadString(kPaymentOrderId, "Nds", "none"), "none");
  EXPECT_EQ(profile_.ReadString(kPaymentOrderId, "SetPltAuto", "0"), "0");

  // A settings page writing the own requisites writes the current organisation only.
  EXPECT_TRUE(profile_.WriteString(kPaymentOrderId, "PltKpp", "770201001"));
  EXPECT_TRUE(profile_.WriteInt(kPaymentOrderId, "StartNo", 40));
  EXPECT_EQ(book_.Current()->kpp, "770201001");
  EXPECT_EQ(book_.Current()->NextNumber(kPaymentOrderId, 2027), 40);
  EXPECT_EQ(profile_.ReadFileString(kPaymentOrderId, "PltKpp"), "770101001");
  ASSERT_TRUE(book_.SetCurrent(1));
  EXPECT_EQ(profile_.ReadString(kPaymentOrderId, "PltKpp"), "770101001");
  EXPECT_EQ(profile_.ReadInt(kPaymentOrderId, "StartNo", 0), 57);
}

TEST_F(OrganisationBookTest, ANewAccountOfOneFormLeavesTheAccountTheOtherFormTakes) {
  Organisation single = Named("ООО \"Лютик\"", "7702000002", "40702810000000000005");
  std::string failure;
  ASSERT_TRUE(book_.Add(single, failure));
  ASSERT_TRUE(book_.SetCurrent(single.id));
  profile_.SetOverlay(&book_);

  EXPECT_TRUE(profile_.WriteString(kPaymentRequestId, "PoluAcc", "40702810700000000009"));
  const Organisation now = *book_.Current();
  ASSERT_EQ(now.accounts.size(), 2u);
  EXPECT_EQ(now.AccountFor(kPaymentOrderId)->number, "40702810000000000005");
  EXPECT_EQ(now.AccountFor(kPaymentRequestId)->number, "40702810700000000009");
  // Same bank unless told otherwise.
  EXPECT_EQ(now.AccountFor(kPaymentRequestId)->bik, "044525225");
  // An account typed that the organisation already has is chosen, not added.
  EXPECT_TRUE(profile_.WriteString(kPaymentOrderId, "PltAcc", "40702810700000000009"));
  EXPECT_EQ(book_.Current()->accounts.size(), 2u);
  EXPECT_EQ(book_.Current()->AccountFor(kPaymentOrderId)->number, "40702810700000000009");
}

TEST_F(OrganisationBookTest, NumbersStartAgainInANewYear) {
  WriteOldProfile();
  ASSERT_TRUE(book_.Load());
  profile_.SetOverlay(&book_);
  EXPECT_EQ(profile_.ReadInt(kPaymentOrderId, "StartNo", 0), 57);
  FixedClock nextYear(10, 1, 2028);
  EXPECT_EQ(profile_.ReadInt(kPaymentOrderId, "StartNo", 0), 1);
  EXPECT_TRUE(profile_.WriteInt(kPaymentOrderId, "StartNo", 2));
  EXPECT_EQ(book_.Current()->NextNumber(kPaymentOrderId, 2027), 57);
  EXPECT_EQ(book_.Current()->NextNumber(kPaymentOrderId, 2028), 2);
}

TEST_F(OrganisationBookTest, ADocumentFindsItsOrganisationByInnAndAccount) {
  ASSERT_TRUE(book_.Load());
  std::string failure;
  Organisation a = Named("ООО \"Лютик\"", "7702000002", "40702810000000000005");
  Organisation b = Named("ООО \"Лютик\" филиал", "7702000002", "40702810000000000007");
  Organisation c = Named("ИП Сидоров", "500100732259", "40802810000000000008");
  ASSERT_TRUE(book_.Add(a, failure));
  ASSERT_TRUE(book_.Add(b, failure));
  ASSERT_TRUE(book_.Add(c, failure));

  struct Case {
    std::string_view inn, account;
    int expected;  // 0: none
  } cases[] = {
      {"7702000002", "40702810000000000007", b.id},
      {"7702000002", "40702810000000000005", a.id},
      {"7702000002", "40702810999999999999", 0},  // two organisations of that INN, neither account
      {"500100732259", "40802810999999999999", c.id},  // the only one of the INN
      {"500100732259", "", c.id},
      {"7709999999", "40702810000000000005", 0},
      {"", "40702810000000000005", 0},
  };
  for (const Case& test : cases) {
    const Organisation* found = book_.Match(test.inn, test.account);
    EXPECT_EQ(found ? found->id : 0, test.expected) << test.inn << " " << test.account;
  }
  EXPECT_EQ(book_.Search(W("лют")).size(), 2u);
  EXPECT_EQ(book_.Search("5001").size(), 1u);
  EXPECT_EQ(book_.Search("").size(), 4u);
}

TEST_F(OrganisationBookTest, TheLastOrganisationIsNeverRemovedAndRemovingTheCurrentChoosesAnother) {
  ASSERT_TRUE(book_.Load());
  std::string failure;
  EXPECT_FALSE(book_.Remove(1, failure));
  EXPECT_EQ(U(failure), "Единственную организацию удалить нельзя");
  Organisation second = Named("ООО \"Лютик\"", "7702000002", "40702810000000000005");
  ASSERT_TRUE(book_.Add(second, failure));
  ASSERT_TRUE(book_.SetCurrent(second.id));
  ASSERT_TRUE(book_.Remove(second.id, failure)) << U(failure);
  EXPECT_EQ(book_.CurrentId(), 1);
  EXPECT_FALSE(fs::exists(folder_ / "organisations" / "2.ini"));
}

}  // namespace

namespace {

TEST(OrganisationFaultsTest, NameEveryRequisiteThatCannotBeKept) {
  struct Case {
    const char* what;
    Organisation organisation;
    std::vector<std::string> faults;  // UTF-8
  };
  auto with = [](auto change) {
    Organisation organisation;
    organisation.name = W("ООО \"Лютик\"");
    organisation.inn = "7702000002";
    organisation.kpp = "770201001";
    organisation.accounts.push_back({"40702810000000000005", "044525225", {}, {}});
    change(organisation);
    return organisation;
  };
  const Case cases[] = {
      {"a whole organisation", with([](Organisation&) {}), {}},
      {"an INN alone", with([](Organisation& o) { o.name.clear(); o.kpp.clear(); o.accounts.clear(); }), {}},
      {"nothing", with([](Organisation& o) { o.name.clear(); o.inn.clear(); }), {"Укажите наименование или ИНН организации"}},
      {"an INN of 11 digits", with([](Organisation& o) { o.inn = "77020000021"; }), {"ИНН организации должен состоять из 10 или 12 цифр"}},
      {"a KPP of letters", with([](Organisation& o) { o.kpp = "КПП"; }), {"КПП организации должен состоять из 9 знаков"}},
      {"an account and BIK cut short, then the account twice",
       with([](Organisation& o) {
         o.accounts[0] = {"4070281", "04452", {}, {}};
         o.accounts.push_back({"40702810000000000009", {}, {}, {}});
         o.accounts.push_back({"40702810000000000009", {}, {}, {}});
       }),
       {"Счёт 1: номер счёта должен состоять из 20 цифр", "Счёт 1: БИК должен состоять из 9 цифр",
        "Счёт 3: такой счёт уже есть"}},
  };
  for (const Case& test : cases) {
    std::vector<std::string> faults;
    for (const std::string& fault : OrganisationFaults(test.organisation)) faults.push_back(U(fault));
    EXPECT_EQ(faults, test.faults) << test.what;
  }
}

}  // namespace
