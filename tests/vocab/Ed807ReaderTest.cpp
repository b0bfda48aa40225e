#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/vocab/Ed807Fixtures.h"
#include "vocab/Ed807Reader.h"
#include "tests/common/TestText.h"

namespace {

const BankRecord* Find(const Ed807Directory& directory, std::string_view bik) {
  const auto found = std::find_if(directory.records.begin(), directory.records.end(),
                                  [&](const BankRecord& record) { return record.bik == bik; });
  return found == directory.records.end() ? nullptr : &*found;
}

std::vector<std::string> AccountTypes(const BankRecord& record) {
  std::vector<std::string> types;
  for (const BankAccount& account : record.accounts) types.push_back(account.type);
  return types;
}

TEST(Ed807Reader, ReadsEveryEntryOfARealFullFile) {
  const Ed807ReadResult read = ReadEd807(Directory2026());
  ASSERT_TRUE(read.directory) << U(read.error);
  const Ed807Directory& directory = *read.directory;
  EXPECT_EQ(directory.records.size(), 40u);
  EXPECT_EQ(directory.businessDay, "17.04.2026");
  EXPECT_TRUE(directory.IsComplete());

  const BankRecord* liquidator = Find(directory, "049205931");
  ASSERT_NE(liquidator, nullptr);
  EXPECT_EQ(U(liquidator->name), "ГК \"АСВ\" - КУ ООО КБ \"Камский горизонт\"") << "entities decoded";
  EXPECT_EQ(U(liquidator->text), "ГК \"АСВ\" - КУ ООО КБ \"Камский горизонт\" г. Москва");
  EXPECT_EQ(liquidator->participantType, "90");
  ASSERT_EQ(liquidator->restrictions.size(), 1u);
  EXPECT_EQ(liquidator->restrictions[0].code, "URRS");
  EXPECT_EQ(liquidator->restrictions[0].date, "09.08.2019");
  ASSERT_EQ(liquidator->accounts.size(), 1u);
  EXPECT_EQ(liquidator->accounts[0].number, "30101810022029205931");
  EXPECT_EQ(liquidator->accounts[0].type, "CRSA");
  EXPECT_EQ(liquidator->accounts[0].holderBik, "049205001");
  EXPECT_FALSE(liquidator->accounts[0].deleted);

  const BankRecord* treasury = Find(directory, "011117401");
  ASSERT_NE(treasury, nullptr);
  EXPECT_EQ(AccountTypes(*treasury), (std::vector<std::string>{"UTRA", "UTRA"})) << "a treasury office with two ЕКС";

  const BankRecord* fieldUnit = Find(directory, "041126002");
  ASSERT_NE(fieldUnit, nullptr);
  EXPECT_TRUE(fieldUnit->accounts.empty()) << "an entry without accounts is valid";
  EXPECT_EQ(U(fieldUnit->text), "ПУ БАНКА РОССИИ ЛЕНИНСКОЕ рп. Белушья Губа");

  const BankRecord* foreign = Find(directory, "100070047");
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(U(foreign->text), "ООО МДО \"Эмин Сармоя\" город Душанбе") << "a place type that is a word";
}

TEST(Ed807Reader, MatchesTheEncodingNameWithoutRegardToCaseAndTakesEntriesWithoutAPlace) {
  const Ed807ReadResult read = ReadEd807(ReadEd807Fixture("20230221_ED807_first30.xml"));
  ASSERT_TRUE(read.directory) << U(read.error);
  EXPECT_EQ(read.directory->records.size(), 30u);
  EXPECT_EQ(read.directory->businessDay, "21.02.2023");
  const BankRecord* noPlace = Find(*read.directory, "040001002");
  ASSERT_NE(noPlace, nullptr);
  EXPECT_TRUE(noPlace->place.empty());
  EXPECT_EQ(noPlace->text, noPlace->name);
}

TEST(Ed807Reader, ReadsAFileSavedAgainAsUtf8WithAByteOrderMark) {
  const std::string utf8 = "\xEF\xBB\xBF" + U(Directory2026());
  const Ed807ReadResult again = ReadEd807(utf8);
  const Ed807ReadResult original = ReadEd807(Directory2026());
  ASSERT_TRUE(again.directory) << U(again.error);
  ASSERT_EQ(again.directory->records.size(), original.directory->records.size());
  for (std::size_t i = 0; i < original.directory->records.size(); ++i)
    EXPECT_EQ(again.directory->records[i].text, original.directory->records[i].text);
}

TEST(Ed807Reader, ReadsExclusionsAndSuccessors) {
  const Ed807ReadResult read = ReadEd807(Ed807WithEntries(
      R"(<BICDirectoryEntry BIC="044525001"><ParticipantInfo NameP="Банк" Tnp="г" Nnp="Москва" PtType="20" )"
      R"(DateOut="2026-03-01" ParticipantStatus="PSDL"/><Accounts Account="30101810000000000001" )"
      R"(RegulationAccountType="CRSA" AccountCBRBIC="044525000" DateIn="2020-01-01" DateOut="2026-02-01" )"
      R"(AccountStatus="ACDL"><AccRstrList AccRstr="SDRS" AccRstrDate="2026-01-15" SuccessorBIC="044525002"/>)"
      R"(</Accounts></BICDirectoryEntry>)"));
  ASSERT_TRUE(read.directory) << U(read.error);
  const BankRecord& record = read.directory->records.at(0);
  EXPECT_TRUE(record.deleted);
  EXPECT_EQ(record.dateOut, "01.03.2026");
  ASSERT_EQ(record.accounts.size(), 1u);
  const BankAccount& account = record.accounts[0];
  EXPECT_TRUE(account.deleted);
  EXPECT_EQ(account.dateOut, "01.02.2026");
  ASSERT_EQ(account.restrictions.size(), 1u);
  EXPECT_EQ(account.restrictions[0].code, "SDRS");
  EXPECT_EQ(account.restrictions[0].date, "15.01.2026");
  EXPECT_EQ(account.restrictions[0].successorBik, "044525002");
}

TEST(Ed807Reader, ACountOfChangesIsNotComplete) {
  const Ed807ReadResult read = ReadEd807(Ed807WithEntries(
      R"(<BICDirectoryEntry BIC="044525001" ChangeType="CHGD"><ParticipantInfo NameP="Банк" PtType="20"/></BICDirectoryEntry>)",
      "SIRR"));
  ASSERT_TRUE(read.directory);
  EXPECT_FALSE(read.directory->IsComplete());
}

std::string WithNamespace(std::string bytes) {
  const std::size_t root = bytes.find("<ED807 ");
  return bytes.insert(root + 7, "xmlns=\"urn:cbr-ru:ed:v2.0\" ");
}

const std::string kEntry = R"(<BICDirectoryEntry BIC="044525001"><ParticipantInfo NameP="Банк" PtType="20"/></BICDirectoryEntry>)";

struct RefusedCase {
  const char* what;
  std::string bytes;
  const char* reason;  // a part of the message (UTF-8)
};

class Ed807Refuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Ed807Refuses, TheWholeFileWithAReason) {
  const Ed807ReadResult read = ReadEd807(GetParam().bytes);
  EXPECT_FALSE(read.directory);
  EXPECT_NE(U(read.error).find(GetParam().reason), std::string::npos) << U(read.error);
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, Ed807Refuses,
    ::testing::Values(
        RefusedCase{"a real file without its namespace", ReadEd807Fixture("20230818_ED807_mangled_first30.xml"),
                    "нет пространства имен"},
        RefusedCase{"letters turned into U+FFFD", WithNamespace(ReadEd807Fixture("20230818_ED807_mangled_first30.xml")),
                    "не читаются"},
        RefusedCase{"no entries", Ed807WithEntries(""), "нет ни одной записи"},
        RefusedCase{"truncated", Directory2026().substr(0, Directory2026().size() / 2), "обрывается"},
        RefusedCase{"the closing tag lost", Directory2026().substr(0, Directory2026().size() - 8), "обрывается"},
        RefusedCase{"an entity bomb",
                    "<?xml version=\"1.0\"?><!DOCTYPE ED807 [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">"
                    "<!ENTITY c \"&b;&b;&b;&b;&b;\">]><ED807 xmlns=\"urn:cbr-ru:ed:v2.0\">&c;</ED807>",
                    "DOCTYPE"},
        RefusedCase{"an outside entity",
                    "<?xml version=\"1.0\"?><!DOCTYPE ED807 SYSTEM \"/etc/passwd\"><ED807 xmlns=\"urn:cbr-ru:ed:v2.0\"/>",
                    "DOCTYPE"},
        RefusedCase{"a repeated BIK", Ed807WithEntries(kEntry + kEntry), "044525001 встречается"},
        RefusedCase{"a BIK of eight digits",
                    Ed807WithEntries(R"(<BICDirectoryEntry BIC="04452500"><ParticipantInfo NameP="Б" PtType="20"/></BICDirectoryEntry>)"),
                    "не из девяти цифр"},
        RefusedCase{"an entry without its participant",
                    Ed807WithEntries(R"(<BICDirectoryEntry BIC="044525001"></BICDirectoryEntry>)"), "ParticipantInfo"},
        RefusedCase{"another message", W("<ED101 xmlns=\"urn:cbr-ru:ed:v2.0\"/>"), "не ED807"},
        RefusedCase{"an unknown encoding", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><ED807/>", "кодировка"},
        RefusedCase{"a byte Windows-1251 lacks",
                    "<?xml version=\"1.0\" encoding=\"windows-1251\"?><ED807 xmlns=\"urn:cbr-ru:ed:v2.0\">"
                    "<BICDirectoryEntry BIC=\"044525001\"><ParticipantInfo NameP=\"\x98\" PtType=\"20\"/>"
                    "</BICDirectoryEntry></ED807>",
                    "недопустимый знак"},
        RefusedCase{"not XML at all", "PK\x03\x04 rubbish", "недопустимый знак"},
        RefusedCase{"an empty file", "", "обрывается"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return "case" + std::to_string(info.index); });

TEST(ComposeParticipantText, NamesThePlaceWithItsTypeAbbreviated) {
  struct Case {
    const char *name, *type, *place, *text;
  } cases[] = {
      {"ПАО Сбербанк", "г", "Москва", "ПАО Сбербанк г. Москва"},
      {"Банк", "г.", "Тула", "Банк г. Тула"},
      {"Банк", "пгт", "Ола", "Банк пгт. Ола"},
      {"Банк", "город", "Душанбе", "Банк город Душанбе"},
      {"Банк", "", "Москва", "Банк Москва"},
      {"Банк", "г", "", "Банк"},
      {" Банк ", " г ", " Москва ", "Банк г. Москва"},
  };
  for (const Case& c : cases) EXPECT_EQ(U(ComposeParticipantText(W(c.name), W(c.type), W(c.place))), c.text);
  const std::string longName(150, 'N');
  EXPECT_EQ(ComposeParticipantText(longName, W("г"), W("Москва")).size(), 150u + 10u) << "never cut";
}

}  // namespace

namespace {

TEST(Ed807Reader, TakesThePartsOfAnEntryOnlyWhereTheyBelong) {
  const Ed807ReadResult read = ReadEd807(Ed807WithEntries(
      R"(<BICDirectoryEntry BIC="044525001"><ParticipantInfo NameP="Банк" PtType="20">)"
      R"(<RstrList Rstr="URRS" RstrDate="2020-01-01"/></ParticipantInfo>)"
      R"(<Accounts Account="30101810000000000001" RegulationAccountType="CRSA" AccountCBRBIC="044525000">)"
      R"(<AccRstrList AccRstr="CLRS" AccRstrDate="2026-01-01"/><RstrList Rstr="LWRS"/></Accounts>)"
      R"(<SWBICS SWBIC="SABRRUMM" DefaultSWBIC="1"><Accounts Account="40702810000000000009"/></SWBICS>)"
      R"(</BICDirectoryEntry>)"
      R"(<InitialED EDNo="1"><Accounts Account="40702810000000000008"/><RstrList Rstr="LWRS"/></InitialED>)"));
  ASSERT_TRUE(read.directory) << U(read.error);
  const BankRecord& record = read.directory->records.at(0);
  ASSERT_EQ(record.restrictions.size(), 1u) << "a participant's restriction inside an account is no such thing";
  EXPECT_EQ(record.restrictions[0].code, "URRS");
  ASSERT_EQ(record.accounts.size(), 1u) << "accounts outside the entry's own level are not its accounts";
  ASSERT_EQ(record.accounts[0].restrictions.size(), 1u);
  EXPECT_EQ(record.accounts[0].restrictions[0].code, "CLRS");
}

}  // namespace
