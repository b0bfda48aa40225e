#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocab/BankAccountChoice.h"
#include "vocab/BankRestrictions.h"
#include "tests/common/TestText.h"

namespace {

constexpr const char* kToday = "19.12.2026";
constexpr const char* kAccount = "30101810400000000225";

BankRecord Bank() {
  BankRecord record;
  record.bik = "044525225";
  record.participantType = "20";
  record.accounts.push_back({kAccount, "CRSA", "044525000", "", false, {}});
  return record;
}

std::vector<std::string> Utf8(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const std::string& text : texts) out.push_back(U(text));
  return out;
}

struct Case {
  const char* what;
  void (*change)(BankRecord&);
  const char* account;
  std::vector<std::string> faults;  // parts of each fault, in order
  std::vector<std::string> notes;
};

TEST(BankRestrictionFaults, SortsTheDirectorysMarksIntoFaultsAndNotes) {
  const Case cases[] = {
      {"nothing", [](BankRecord&) {}, kAccount, {}, {}},
      {"participant deleted", [](BankRecord& r) { r.deleted = true; }, "", {"исключен из справочника"}, {}},
      {"participant excluded today", [](BankRecord& r) { r.dateOut = "19.12.2026"; }, "",
       {"исключен из справочника БИК с 19.12.2026"}, {}},
      {"participant to be excluded", [](BankRecord& r) { r.dateOut = "20.12.2026"; }, "", {}, {}},
      {"licence withdrawn", [](BankRecord& r) { r.restrictions.push_back({"LWRS", "01.02.2026", ""}); }, "",
       {"У банка с БИК 044525225: отозвана лицензия с 01.02.2026"}, {}},
      {"urgent transfers restricted", [](BankRecord& r) { r.restrictions.push_back({"URRS", "09.08.2019", ""}); }, "",
       {}, {"срочного перевода с 09.08.2019"}},
      {"an unknown code", [](BankRecord& r) { r.restrictions.push_back({"ESRS", "", ""}); }, "", {}, {"ограничение ESRS"}},
      {"account deleted", [](BankRecord& r) { r.accounts[0].deleted = true; }, kAccount,
       {"Счет 30101810400000000225 банка с БИК 044525225 исключен"}, {}},
      {"account excluded", [](BankRecord& r) { r.accounts[0].dateOut = "01.12.2026"; }, kAccount, {"с 01.12.2026"}, {}},
      {"account closed", [](BankRecord& r) { r.accounts[0].restrictions.push_back({"CLRS", "01.12.2026", ""}); },
       kAccount, {"счет закрыт с 01.12.2026"}, {}},
      {"account handed over",
       [](BankRecord& r) { r.accounts[0].restrictions.push_back({"SDRS", "01.12.2026", "044525593"}); }, kAccount,
       {"правопреемник — БИК 044525593"}, {}},
      {"account to be closed", [](BankRecord& r) { r.accounts[0].restrictions.push_back({"CLRS", "01.01.2027", ""}); },
       kAccount, {}, {"счет закрыт с 01.01.2027"}},
      {"account in restricted mode", [](BankRecord& r) { r.accounts[0].restrictions.push_back({"LMRS", "01.12.2026", ""}); },
       kAccount, {}, {"в режиме ограничения"}},
      {"fast payments suspended", [](BankRecord& r) { r.accounts[0].restrictions.push_back({"FPRS", "", ""}); },
       kAccount, {}, {"Системы быстрых платежей"}},
      {"the account's marks do not count without the account",
       [](BankRecord& r) { r.accounts[0].restrictions.push_back({"CLRS", "01.12.2026", ""}); }, "", {}, {}},
      {"an account the bank does not hold", [](BankRecord& r) { r.accounts[0].deleted = true; },
       "30101810000000000999", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BankRecord record = Bank();
    c.change(record);
    const BankRestrictionReport report = BankRestrictionFaults(record, c.account, kToday);
    const auto faults = Utf8(report.faults), notes = Utf8(report.notes);
    ASSERT_EQ(faults.size(), c.faults.size()) << ::testing::PrintToString(faults);
    ASSERT_EQ(notes.size(), c.notes.size()) << ::testing::PrintToString(notes);
    for (std::size_t i = 0; i < faults.size(); ++i) EXPECT_NE(faults[i].find(c.faults[i]), std::string::npos) << faults[i];
    for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_NE(notes[i].find(c.notes[i]), std::string::npos) << notes[i];
  }
}

TEST(CorrespondentAccountOf, TakesTheAccountOfTheParticipantsKindInForce) {
  BankRecord treasury;
  treasury.bik = "011117401";
  treasury.participantType = "52";
  treasury.accounts = {{"03100643000000012400", "TRSA", "", "", false, {}},
                       {"40102810045370000016", "UTRA", "", "", false, {}},
                       {"40102810045370000087", "UTRA", "", "", false, {}}};
  EXPECT_EQ(CorrespondentAccountOf(treasury, kToday), "40102810045370000016");
  EXPECT_EQ(OtherCorrespondentAccounts(treasury, kToday), std::vector<std::string>{"40102810045370000087"});
  EXPECT_EQ(U(BankFillNote(treasury, "40102810045370000016", kToday)), "У БИК 011117401 есть еще ЕКС: 40102810045370000087");

  treasury.accounts[1].dateOut = "01.12.2026";
  EXPECT_EQ(CorrespondentAccountOf(treasury, kToday), "40102810045370000087") << "the excluded one passed over";
  EXPECT_TRUE(OtherCorrespondentAccounts(treasury, kToday).empty());

  BankRecord bank = Bank();
  bank.accounts.insert(bank.accounts.begin(), {"40702810000000000001", "BANA", "", "", false, {}});
  EXPECT_EQ(CorrespondentAccountOf(bank, kToday), kAccount);
  bank.accounts[1].deleted = true;
  EXPECT_EQ(CorrespondentAccountOf(bank, kToday), kAccount) << "the only one, excluded, is still the bank's";
  bank.accounts.clear();
  EXPECT_EQ(CorrespondentAccountOf(bank, kToday), "");
  EXPECT_EQ(BankFillNote(bank, "", kToday), "");
}

}  // namespace
