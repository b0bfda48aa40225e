// The office journal against a real PostgreSQL server: one cluster for the whole program, a
// database of its own per test, made by the program's initialisation.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "tests/common/TempFolder.h"
#include "tests/office/OfficeServerTest.h"

namespace {

using OfficeJournalTest = OfficeServerTest;

TEST_F(OfficeJournalTest, InitialisationMakesTheSchemaOnceAndRefusesADatabaseOfOthers) {
  std::string error;
  auto owner = PgConnection::Open(cluster_->Connection(database_), &error);
  ASSERT_TRUE(owner) << error;
  const OfficeInitResult first = InitOfficeDatabase(*owner);
  ASSERT_TRUE(first.ok) << U(first.message);
  EXPECT_TRUE(first.created);
  EXPECT_EQ(ReadOfficeSchemaVersion(*owner, &error), OfficeSchemaVersion());
  const OfficeInitResult again = InitOfficeDatabase(*owner);
  EXPECT_TRUE(again.ok) << U(again.message);
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.fromVersion, OfficeSchemaVersion());

  ASSERT_EQ(cluster_->Psql("postgres", "CREATE DATABASE " + database_ + "_ledger"), 0);
  ASSERT_EQ(cluster_->Psql(database_ + "_ledger", "CREATE TABLE ledger (id integer)"), 0);
  auto foreign = PgConnection::Open(cluster_->Connection(database_ + "_ledger"), &error);
  ASSERT_TRUE(foreign) << error;
  const OfficeInitResult refused = InitOfficeDatabase(*foreign);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(U(refused.message).find("не пуста"), std::string::npos) << U(refused.message);
  EXPECT_NE(U(refused.message).find("public.ledger"), std::string::npos) << U(refused.message);
  EXPECT_EQ(ReadOfficeSchemaVersion(*foreign, &error), 0) << "nothing of the schema is left behind";
}

TEST_F(OfficeJournalTest, AJournalIsRefusedOnADatabaseWithoutTheSchema) {
  std::string error;
  EXPECT_FALSE(OfficeJournal::Connect(cluster_->Connection(database_), "ws", &error));
  EXPECT_NE(U(error).find("--office-init"), std::string::npos) << U(error);
  EXPECT_FALSE(OfficeJournal::Connect("host=" + cluster_->Folder().string() + " port=1 dbname=x", "ws", &error));
  EXPECT_NE(U(error).find("Нет связи с сервером"), std::string::npos) << U(error);
}

TEST_F(OfficeJournalTest, TheActionLogCannotBeChangedByTheAdministratorNorByTheSchemaOwner) {
  InitOffice();
  auto chief = Connect("chief");
  OfficeDocument document{NewOfficeId(), 0, PaymentOrder(kOurs)};
  const OfficeSaveResult saved = chief->Save(document, true, 1773500000, NewOfficeId());
  ASSERT_EQ(saved.outcome, OfficeSaveOutcome::Saved) << U(saved.error);
  std::string error;
  ASSERT_TRUE(chief->RecordAction(JournalAction::Printed, NewOfficeId(), document.id, document.content, 1773500100,
                                  &error))
      << U(error);

  struct Attempt {
    const char* statement;
  };
  const Attempt attempts[] = {{"UPDATE vyr.actions SET number = '999'"},
                              {"DELETE FROM vyr.actions"},
                              {"TRUNCATE vyr.actions"}};
  auto owner = PgConnection::Open(cluster_->Connection(database_), &error);
  ASSERT_TRUE(owner) << error;
  for (const Attempt& attempt : attempts) {
    PgResult byChief = chief->Connection().Exec(attempt.statement);
    EXPECT_FALSE(byChief.Ok()) << attempt.statement;
    EXPECT_EQ(byChief.State(), "42501") << attempt.statement;
    // The owner of the tables has every privilege: the trigger still refuses.
    PgResult byOwner = owner->Exec(attempt.statement);
    EXPECT_FALSE(byOwner.Ok()) << attempt.statement;
    EXPECT_NE(byOwner.Message().find("только пополняется"), std::string::npos) << byOwner.Message();
  }
  PgResult rows = owner->Exec("SELECT count(*), min(number), max(user_name) FROM vyr.actions");
  EXPECT_EQ(rows.Value(0, 0), "2");
  EXPECT_EQ(rows.Value(0, 1), "1");
  EXPECT_EQ(rows.Value(0, 2), "chief") << "the server names who did it";
}

// Two workstations (processes) save 500 new documents each at once: each number comes from
// the server's counter in the save's own transaction.
TEST_F(OfficeJournalTest, TwoWorkstationsSavingAtOnceGetUniqueNumbersWithoutGaps) {
  InitOffice();
  constexpr int kEach = 500;
  const std::string users[] = {"anna", "boris"};
  std::vector<pid_t> children;
  for (const std::string& user : users) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string error;
      auto journal = OfficeJournal::Connect(cluster_->Connection(database_, user), "ws-" + user, &error);
      if (!journal) ::_exit(3);
      for (int i = 0; i < kEach; ++i) {
        OfficeDocument document{NewOfficeId(), 0, PaymentOrder(kOurs)};
        if (journal->Save(document, true, 1773500000, NewOfficeId()).outcome != OfficeSaveOutcome::Saved) ::_exit(4);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a workstation failed: " << status;
  }
  for (const std::string& user : users) {
    auto journal = Connect(user, "ws-" + user);
    std::string error;
    const std::vector<OfficeJournalRow> rows = journal->Documents(0, 0, &error);
    ASSERT_EQ(rows.size(), 2u * kEach) << U(error);
    std::set<int> numbers;
    std::set<std::string> savers;
    for (const OfficeJournalRow& row : rows) {
      numbers.insert(std::stoi(row.document.number));
      savers.insert(row.savedBy);
    }
    ASSERT_EQ(numbers.size(), 2u * kEach) << "no number given twice";
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 2 * kEach) << "no gap";
    EXPECT_EQ(savers, (std::set<std::string>{"anna", "boris"}));
  }
}

TEST_F(OfficeJournalTest, RightsAreTheServersAndARefusalGivesItsReasonInRussian) {
  InitOffice();
  auto anna = Connect("anna");
  auto vera = Connect("vera");
  auto chief = Connect("chief");
  OfficeDocument ours{NewOfficeId(), 0, PaymentOrder(kOurs)};
  ASSERT_EQ(anna->Save(ours, true, 1773500000, NewOfficeId()).outcome, OfficeSaveOutcome::Saved);
  OfficeDocument others{NewOfficeId(), 0, PaymentOrder(kOther)};
  ASSERT_EQ(chief->Save(others, true, 1773500000, NewOfficeId()).outcome, OfficeSaveOutcome::Saved);

  OfficeDocument byViewer{NewOfficeId(), 0, PaymentOrder(kOurs)};
  const OfficeSaveResult viewerSave = vera->Save(byViewer, true, 1773500000, NewOfficeId());
  EXPECT_EQ(viewerSave.outcome, OfficeSaveOutcome::Refused);
  EXPECT_NE(U(viewerSave.error).find("только на просмотр"), std::string::npos) << U(viewerSave.error);
  OfficeDocument notGranted{NewOfficeId(), 0, PaymentOrder(kOther)};
  const OfficeSaveResult annaOther = anna->Save(notGranted, true, 1773500000, NewOfficeId());
  EXPECT_EQ(annaOther.outcome, OfficeSaveOutcome::Refused);
  EXPECT_NE(U(annaOther.error).find("5001012345"), std::string::npos) << U(annaOther.error);

  // Past the program: a statement of its own from an accountant is held to the same rights.
  PgResult update = anna->Connection().Exec("UPDATE vyr.documents SET purpose = 'x' WHERE id = $1", {others.id});
  EXPECT_TRUE(update.Ok());
  PgResult untouched = chief->Connection().Exec("SELECT purpose FROM vyr.documents WHERE id = $1", {others.id});
  EXPECT_NE(untouched.Value(0, 0), "x") << "row-level security hides the other organisation's row";
  EXPECT_FALSE(vera->Connection().Exec("DELETE FROM vyr.documents").Ok());

  struct Seen {
    OfficeJournal* journal;
    const char* who;
    std::size_t count;
  };
  for (const Seen& seen : {Seen{anna.get(), "anna", 1}, Seen{vera.get(), "vera", 2}, Seen{chief.get(), "chief", 2}}) {
    std::string error;
    EXPECT_EQ(seen.journal->Documents(0, 0, &error).size(), seen.count) << seen.who << U(error);
  }
  // The search on the server keeps to the same rights.
  JournalFilter byInn;
  byInn.search = kOther.inn;
  for (const Seen& seen : {Seen{anna.get(), "anna", 0}, Seen{vera.get(), "vera", 1}, Seen{chief.get(), "chief", 1}}) {
    std::string error;
    EXPECT_EQ(seen.journal->Documents(byInn, &error).size(), seen.count) << seen.who << U(error);
    EXPECT_EQ(seen.journal->Totals(byInn, &error).value_or(JournalTotals{}).count, seen.count) << seen.who;
    EXPECT_EQ(seen.journal->Totals({}, &error).value_or(JournalTotals{}).count, seen.who == std::string("anna") ? 1u : 2u)
        << seen.who;
  }
  PgResult direct = anna->Connection().Exec("SELECT count(*) FROM vyr.search_documents($1)", {kOther.inn});
  EXPECT_EQ(direct.Value(0, 0), "0") << "called by hand, the search keeps to the login's rights";
  // A viewer's printing is logged; saving is not theirs.
  std::string error;
  EXPECT_TRUE(vera->RecordAction(JournalAction::Printed, NewOfficeId(), ours.id, ours.content, 1773500200, &error))
      << U(error);
  EXPECT_FALSE(vera->RecordAction(JournalAction::Imported, NewOfficeId(), ours.id, ours.content, 1773500200, &error));
}

TEST_F(OfficeJournalTest, ASecondSaveOfAnOldVersionIsAConflictNamingWhoSavedAndWhen) {
  InitOffice();
  auto anna = Connect("anna", "ws-anna");
  auto boris = Connect("boris", "ws-boris");
  OfficeDocument document{NewOfficeId(), 0, PaymentOrder(kOurs)};
  ASSERT_EQ(anna->Save(document, true, 1773500000, NewOfficeId()).outcome, OfficeSaveOutcome::Saved);
  std::string error;
  std::optional<OfficeDocument> atBoris = boris->Load(document.id, &error);
  ASSERT_TRUE(atBoris) << U(error);
  EXPECT_EQ(atBoris->content, document.content);
  EXPECT_EQ(atBoris->version, 1);

  document.content.fields["SUM_NUMB"] = "2000-00";
  const std::string annasAction = NewOfficeId();
  const std::time_t before = std::time(nullptr);
  const OfficeSaveResult annas = anna->Save(document, true, before, annasAction);
  ASSERT_EQ(annas.outcome, OfficeSaveOutcome::Saved);
  EXPECT_EQ(annas.version, 2);
  EXPECT_EQ(annas.number, "1") << "a document keeps its number";

  atBoris->content.fields["SUM_NUMB"] = "3000-00";
  const OfficeSaveResult boriss = boris->Save(*atBoris, true, before, NewOfficeId());
  ASSERT_EQ(boriss.outcome, OfficeSaveOutcome::Conflict);
  EXPECT_EQ(boriss.changedBy, "anna");
  EXPECT_GE(boriss.changedAt, before - 1);
  EXPECT_LE(boriss.changedAt, std::time(nullptr) + 1);
  EXPECT_EQ(boriss.version, 2);
  EXPECT_EQ(atBoris->version, 1) << "nothing taken from a refused save";
  const std::string question = U(OfficeConflictQuestion(boriss));
  EXPECT_NE(question.find("Документ № 1 изменён"), std::string::npos) << question;
  EXPECT_NE(question.find("сохранил anna"), std::string::npos) << question;
  std::tm local{};
  const std::time_t at = boriss.changedAt;
  localtime_r(&at, &local);
  char day[16];
  std::snprintf(day, sizeof day, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  EXPECT_NE(question.find(day), std::string::npos) << question;

  // Anna's save sent again (its reply lost): done once.
  OfficeDocument resent = document;
  resent.version = 1;
  EXPECT_EQ(anna->Save(resent, true, before, annasAction).outcome, OfficeSaveOutcome::Saved);
  // Reloaded, Boris's change goes in over Anna's version; as a new document it takes a number.
  std::optional<OfficeDocument> reloaded = boris->Load(document.id, &error);
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->content.fields["SUM_NUMB"], "2000-00");
  EXPECT_EQ(reloaded->version, 2);
  OfficeDocument asNew{NewOfficeId(), 0, atBoris->content};
  const OfficeSaveResult newOne = boris->Save(asNew, true, before, NewOfficeId());
  ASSERT_EQ(newOne.outcome, OfficeSaveOutcome::Saved);
  EXPECT_EQ(newOne.number, "2");
  EXPECT_EQ(asNew.content.fields["NDOC"], "2");
  PgResult actions = anna->Connection().Exec("SELECT count(*) FROM vyr.actions WHERE document = $1", {document.id});
  EXPECT_EQ(actions.Value(0, 0), "2") << "two saves of the document, the resent one not counted";
}

// The same documents in the local journal and on the server: the server's search and report
// answer as the local journal does.
TEST_F(OfficeJournalTest, TheServersSearchAndReportAnswerAsTheLocalJournal) {
  InitOffice();
  struct Paid {
    const char* number;
    const char* date;
    const char* recipient;
    const char* recipientInn;
    const char* purpose;
    const char* kbk;
    const char* sum;
  };
  const Paid paid[] = {
      {"1", "15.01.2026", "АО «Поставщик»", "7702070139", "Оплата по счёту № 12", "", "1500-50"},
      {"2", "20.01.2026", "АО «Поставщик»", "7702070139", "Аренда офиса за январь", "", "30000-00"},
      {"3", "03.02.2026", "ООО «Арендодатель»", "7714000001", "Аренда склада", "", "45000-00"},
      {"4", "28.02.2026", "УФК по г. Москве (ИФНС № 1)", "7701000001", "Единый налоговый платёж", "18201061201010000510", "12000-00"},
      {"5", "05.03.2026", "УФК по г. Москве (ИФНС № 1)", "7701000001", "Единый налоговый платёж", "18201061201010000510", "8000-00"},
      {"6", "10.03.2027", "АО «Поставщик»", "7702070139", "Оплата поставки", "", "99-99"},
  };
  TemporaryFolder local;
  std::string error;
  auto journal = Journal::Open(local / "journal", &error);
  ASSERT_TRUE(journal) << U(error);
  auto anna = Connect("anna");
  for (const Paid& one : paid) {
    DocumentContent content = PaymentOrder(kOurs, one.number);
    content.fields["DOC_DATE"] = one.date;
    content.fields["POLU_NAME"] = W(one.recipient);
    content.fields["POLU_INN"] = one.recipientInn;
    content.fields["NDS"] = W(one.purpose);
    content.fields["CODBCLAS"] = one.kbk;
    content.fields["SUM_NUMB"] = one.sum;
    ASSERT_TRUE(journal->Record({JournalAction::Saved, 1773500000, local / (std::string(one.number) + ".kyd"), {}, content},
                                &error))
        << U(error);
    OfficeDocument document{NewOfficeId(), 0, content};
    ASSERT_EQ(anna->Save(document, false, 1773500000, NewOfficeId()).outcome, OfficeSaveOutcome::Saved);
  }
  const auto numbers = [](const auto& rows, auto documentOf) {
    std::set<std::string> found;
    for (const auto& row : rows) found.insert(documentOf(row).number);
    return found;
  };
  struct Search {
    const char* words;
    int fromDay, toDay;
    std::set<std::string> found;
  };
  const Search searches[] = {
      {"аренд", 0, 0, {"2", "3"}},
      {"постав", 0, 0, {"1", "2", "6"}},
      {"АО поставщик", 0, 0, {"1", "2", "6"}},
      {"7702", 0, 0, {"1", "2", "6"}},
      {"4070281090", 0, 0, {"1", "2", "3", "4", "5", "6"}},
      {"налог", 0, 0, {"4", "5"}},
      {"ромаш", 20260201, 20261231, {"3", "4", "5"}},
      {"", 20260115, 20260203, {"1", "2", "3"}},
      {"нет такого", 0, 0, {}},
  };
  for (const Search& search : searches) {
    JournalFilter filter;
    filter.search = W(search.words);
    filter.fromDay = search.fromDay;
    filter.toDay = search.toDay;
    const auto server = anna->Documents(filter, &error);
    EXPECT_TRUE(error.empty()) << U(error);
    EXPECT_EQ(numbers(server, [](const OfficeJournalRow& row) { return row.document; }), search.found) << search.words;
    EXPECT_EQ(numbers(journal->Find(filter), [](const JournalDocument& document) { return document; }), search.found)
        << search.words << " (the local journal)";
    const std::optional<JournalTotals> totals = anna->Totals(filter, &error);
    ASSERT_TRUE(totals) << U(error);
    EXPECT_EQ(totals->count, search.found.size()) << search.words;
    EXPECT_EQ(totals->sumKopecks, journal->Totals(filter).sumKopecks) << search.words;
  }
  const auto expected = journal->PaymentReport(20260101, 20261231);
  const auto report = anna->PaymentReport(20260101, 20261231, &error);
  ASSERT_EQ(report.size(), 4u) << U(error);
  EXPECT_EQ(report.size(), expected.size());
  for (std::size_t i = 0; i < std::min(report.size(), expected.size()); ++i) {
    EXPECT_EQ(report[i].taxPayment, expected[i].taxPayment) << i;
    EXPECT_EQ(report[i].kbk, expected[i].kbk) << i;
    EXPECT_EQ(report[i].recipientName, expected[i].recipientName) << i;
    EXPECT_EQ(report[i].recipientInn, expected[i].recipientInn) << i;
    EXPECT_EQ(report[i].month, expected[i].month) << i;
    EXPECT_EQ(report[i].count, expected[i].count) << i;
    EXPECT_EQ(report[i].sumKopecks, expected[i].sumKopecks) << i;
  }
}

}  // namespace
