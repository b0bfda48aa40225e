#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "core/Clock.h"
#include "journal/Journal.h"
#include "journal/JournalSchema.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

DocumentContent Order(std::string number, std::string date, std::string recipient, std::string inn,
                      std::string sum, std::string purpose = {}, std::string kbk = {}) {
  return {"0401060",
          {{"NDOC", std::move(number)},
           {"DOC_DATE", std::move(date)},
           {"PLAT_NAME", W("ООО «Ромашка»")},
           {"PLAT_INN", "7701234567"},
           {"POLU_NAME", W(recipient)},
           {"POLU_INN", std::move(inn)},
           {"POLU_ACC", "40702810500000076543"},
           {"SUM_NUMB", std::move(sum)},
           {"NDS", W(purpose)},
           {"CODBCLAS", std::move(kbk)}}};
}

// A program folder of the test's own: documents, the history folder and the journal's place.
class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(docs_);
    fs::create_directories(hist_ / "20261219");
  }

  std::unique_ptr<Journal> OpenJournal() {
    std::string error;
    auto journal = Journal::Open(place_, &error);
    EXPECT_TRUE(journal) << U(error);
    return journal;
  }

  // The document saved as the window does: the file, its history copy, then the journal.
  void Save(Journal& journal, const fs::path& file, const DocumentContent& content, JournalAction action,
            std::time_t time) {
    ASSERT_TRUE(SaveDocumentFile(file, content.formId, content.fields, nullptr));
    const fs::path copy = hist_ / "20261219" / ("copy of " + file.filename().string());
    ASSERT_TRUE(SaveDocumentFile(copy, content.formId, content.fields, nullptr));
    std::string error;
    ASSERT_TRUE(journal.Record({action, time, file, copy, content}, &error)) << U(error);
  }

  RebuildSources Sources() const { return {hist_, {}}; }

  static std::vector<std::string> Numbers(const std::vector<JournalDocument>& rows) {
    std::vector<std::string> numbers;
    for (const JournalDocument& row : rows) numbers.push_back(U(row.number));
    return numbers;
  }

  TemporaryFolder folder_;
  fs::path docs_ = folder_ / "docs";
  fs::path hist_ = folder_ / "hist";
  fs::path place_ = folder_ / "journal";
};

TEST_F(JournalTest, ASavedDocumentIsInTheJournalAtOnceWithItsAction) {
  auto journal = OpenJournal();
  ASSERT_TRUE(journal);
  EXPECT_TRUE(journal->NeedsRebuild()) << "a new index is built from the log before it is trusted";
  Save(*journal, docs_ / "a.kyd", Order("15", "19.12.2026", "ООО «Лютик»", "5260123456", "1000-50"),
       JournalAction::Saved, 100);
  Save(*journal, docs_ / "a.kyd", Order("15", "19.12.2026", "ООО «Лютик»", "5260123456", "1000-50"),
       JournalAction::Printed, 200);

  const auto rows = journal->Find({});
  ASSERT_EQ(rows.size(), 1u) << "one row per document, however often it is saved";
  EXPECT_EQ(rows[0].path, docs_ / "a.kyd");
  EXPECT_EQ(rows[0].sumKopecks, 100050);
  EXPECT_EQ(rows[0].day, 20261219);
  EXPECT_EQ(rows[0].lastAction, JournalAction::Printed);
  EXPECT_EQ(rows[0].lastTime, 200);
  const auto actions = journal->Actions();
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].action, JournalAction::Saved);
  EXPECT_EQ(actions[1].action, JournalAction::Printed);
  EXPECT_EQ(actions[1].historyCopy, hist_ / "20261219" / "copy of a.kyd");
  EXPECT_EQ(journal->Folders(), std::vector<fs::path>{docs_});
}

TEST_F(JournalTest, DeletingTheIndexAndRebuildingGivesTheSameJournalActionsIncluded) {
  std::vector<JournalDocument> rows;
  std::vector<JournalActionRow> actions;
  {
    auto journal = OpenJournal();
    Save(*journal, docs_ / "a.kyd", Order("1", "01.12.2026", "ООО «Лютик»", "5260123456", "10-00"),
         JournalAction::Saved, 100);
    Save(*journal, docs_ / "b.kyd", Order("2", "02.12.2026", "АО «Пион»", "7719876543", "20-00"),
         JournalAction::Exported, 150);
    Save(*journal, docs_ / "a.kyd", Order("1", "01.12.2026", "ООО «Лютик»", "5260123456", "11-00"),
         JournalAction::Printed, 300);
    // Printed before it was ever saved: the history copy is all there is.
    const fs::path copy = hist_ / "20261219" / "unsaved.kyd";
    const DocumentContent unsaved = Order("3", "03.12.2026", "ИП Васильков", "500100732259", "30-00");
    ASSERT_TRUE(SaveDocumentFile(copy, "0401060", unsaved.fields, nullptr));
    ASSERT_TRUE(journal->Record({JournalAction::Printed, 400, {}, copy, unsaved}, nullptr));
    rows = journal->Find({});
    actions = journal->Actions();
  }
  ASSERT_EQ(rows.size(), 3u);
  fs::remove(place_ / kJournalDatabaseName);
  fs::remove(place_ / (std::string(kJournalDatabaseName) + "-wal"));
  fs::remove(place_ / (std::string(kJournalDatabaseName) + "-shm"));

  auto journal = OpenJournal();
  ASSERT_TRUE(journal->NeedsRebuild());
  EXPECT_TRUE(journal->Find({}).empty());
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  const RebuildOutcome outcome =
      journal->Rebuild(Sources(), [&progress](std::size_t done, std::size_t total) { progress.push_back({done, total}); });
  ASSERT_TRUE(outcome.completed) << U(outcome.error);
  EXPECT_FALSE(journal->NeedsRebuild());
  EXPECT_EQ(outcome.documents, 3u);
  EXPECT_EQ(outcome.actions, 4u);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_pair(std::size_t{3}, std::size_t{3}));

  auto rebuilt = journal->Find({});
  // Row ids are the index's own; everything else is the journal.
  for (auto* list : {&rows, &rebuilt})
    std::sort(list->begin(), list->end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  EXPECT_EQ(rebuilt, rows);
  EXPECT_EQ(journal->Actions(), actions);
  EXPECT_FALSE(OpenJournal()->NeedsRebuild()) << "a finished rebuild is remembered";
}

TEST_F(JournalTest, ARebuildKeepsACopyWhoseOriginalIsGoneAndListsUnreadableFilesAndTheFoldersGiven) {
  auto journal = OpenJournal();
  Save(*journal, docs_ / "gone.kyd", Order("5", "05.12.2026", "ООО «Лютик»", "5260123456", "50-00"),
       JournalAction::Saved, 100);
  fs::remove(docs_ / "gone.kyd");
  WriteBytes(docs_ / "broken.kyd", std::string(2 << 20, 'x'));  // larger than any document
  const fs::path other = folder_ / "other" / "deep";
  fs::create_directories(other);
  ASSERT_TRUE(SaveDocumentFile(other / "c.kyd", "0401061", Order("7", "07.12.2026", "ООО «Лютик»", "1", "1-00").fields,
                               nullptr));

  const RebuildOutcome outcome = journal->Rebuild({hist_, {folder_ / "other"}});
  ASSERT_TRUE(outcome.completed) << U(outcome.error);
  EXPECT_EQ(outcome.unreadable, 1u);
  JournalFilter filter;
  filter.sortBy = JournalColumn::Number;
  filter.descending = false;
  const auto rows = journal->Find(filter);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].path, docs_ / "broken.kyd");
  EXPECT_FALSE(rows[0].readable);
  EXPECT_EQ(rows[1].path, hist_ / "20261219" / "copy of gone.kyd");
  EXPECT_TRUE(rows[1].historyCopy);
  EXPECT_EQ(rows[1].lastAction, JournalAction::Saved) << "the copy carries the actions of its lost original";
  EXPECT_EQ(rows[2].path, other / "c.kyd");
  const auto folders = journal->Folders();
  EXPECT_NE(std::find(folders.begin(), folders.end(), folder_ / "other"), folders.end())
      << "a folder given to the rebuild is recorded for the next one";
  ASSERT_TRUE(journal->Rebuild(Sources()).completed);
  EXPECT_EQ(journal->Find(filter).size(), 3u) << "the next rebuild searches it with its subfolders again";
}

TEST_F(JournalTest, SearchFindsTheBeginningsOfWordsInAnyCaseAcrossNamesPurposeInnAndAccount) {
  auto journal = OpenJournal();
  Save(*journal, docs_ / "1.kyd", Order("1", "01.12.2026", "ООО «Лютик»", "5260123456", "1-00", "Аренда офиса"),
       JournalAction::Saved, 1);
  Save(*journal, docs_ / "2.kyd", Order("2", "02.12.2026", "АО «Пион»", "7719876543", "2-00", "Поставка цветов"),
       JournalAction::Saved, 2);
  Save(*journal, docs_ / "3.kyd", Order("3", "03.11.2026", "ИП Лютиков", "500100732259", "3-00", "Аренда склада"),
       JournalAction::Printed, 3);
  struct Case {
    const char* search;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      {"лют", {"3", "1"}},       {"ЛЮТИК", {"3", "1"}},   {"аренда склад", {"3"}}, {"77198", {"2"}},
      {"4070281050", {"3", "2", "1"}}, {"ромашка", {"3", "2", "1"}}, {"цвет\") (*", {"2"}}, {"№ 52-а", {"1"}},
      {"", {"3", "2", "1"}},     {"  «»  ", {"3", "2", "1"}}, {"нет такого", {}},
  };
  for (const Case& c : cases) {
    JournalFilter filter;
    filter.search = W(c.search);
    filter.sortBy = JournalColumn::Number;
    EXPECT_EQ(Numbers(journal->Find(filter)), c.numbers) << c.search;
  }
}

// Each searched text replaced in turn: the search finds the new one and no longer the old,
// and a later record that changes only the last action leaves the document found.
TEST_F(JournalTest, TheSearchFollowsEachSearchedTextAndOutlivesALastActionChange) {
  struct Case {
    const char* field;
    const char* before;
    const char* after;
    const char* oldWord;
    const char* newWord;
  };
  const Case cases[] = {
      {"PLAT_NAME", "ООО «Ромашка»", "ООО «Василек»", "ромашка", "василек"},
      {"PLAT_INN", "7701234567", "7702345678", "7701234567", "7702345678"},
      {"PLAT_ACC", "40702810900000001111", "40702810900000002222", "40702810900000001111", "40702810900000002222"},
      {"POLU_NAME", "ООО «Лютик»", "АО «Пион»", "лютик", "пион"},
      {"POLU_INN", "5260123456", "5261999999", "5260123456", "5261999999"},
      {"POLU_ACC", "40702810500000076543", "40702810500000099999", "40702810500000076543", "40702810500000099999"},
      {"NDS", "Аренда офиса", "Поставка цветов", "аренда", "поставка"},
  };
  auto journal = OpenJournal();
  const auto found = [&journal](const char* word) {
    JournalFilter filter;
    filter.search = W(word);
    return Numbers(journal->Find(filter));
  };
  const auto has = [](const std::vector<std::string>& numbers, const std::string& number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string number = std::to_string(++index);
    const fs::path file = docs_ / (std::string(c.field) + ".kyd");
    DocumentContent content = Order(number, "01.12.2026", "ООО «Лютик»", "5260123456", "1-00", "Аренда офиса");
    content.fields["PLAT_ACC"] = "40702810900000001111";
    content.fields[c.field] = W(c.before);
    Save(*journal, file, content, JournalAction::Saved, 10 * index);
    EXPECT_TRUE(has(found(c.oldWord), number)) << c.field;
    content.fields[c.field] = W(c.after);
    Save(*journal, file, content, JournalAction::Saved, 10 * index + 1);
    EXPECT_EQ(found(c.newWord), std::vector<std::string>{number}) << c.field;
    EXPECT_FALSE(has(found(c.oldWord), number)) << c.field;
    Save(*journal, file, content, JournalAction::Printed, 10 * index + 2);
    EXPECT_EQ(found(c.newWord), std::vector<std::string>{number}) << c.field << " after a new last action";
    EXPECT_FALSE(has(found(c.oldWord), number)) << c.field << " after a new last action";
  }
  JournalFilter filter;
  filter.search = W("пион");
  const auto rows = journal->Find(filter);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].lastAction, JournalAction::Printed);
}

// An index written before the full-text row was kept through updates of other columns and
// before the counts per day: the program brings it up to date as it opens it, and from then on
// a new last action changes the documents row alone while a new purpose is still found.
TEST_F(JournalTest, AnOlderIndexGetsTheNewTriggersAndCountsPerDayWhenOpened) {
  fs::create_directories(place_);
  const fs::path file = place_ / kJournalDatabaseName;
  const auto changesOfALastActionUpdate = [&file]() {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const int before = sqlite3_total_changes(db);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE documents SET last_action = last_action + 1, purpose = purpose", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    const int changes = sqlite3_total_changes(db) - before;
    sqlite3_close(db);
    return changes;
  };
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    for (const SchemaStep& step : JournalSchemaSteps()) {
      if (step.version > 2) continue;
      ASSERT_EQ(sqlite3_exec(db, std::string(step.sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA user_version = 2;"
                           "INSERT INTO state (key, value) VALUES ('rebuilt', '1');"
                           "INSERT INTO documents (path, number, day, sum, purpose, last_action) "
                           "VALUES ('a.kyd', '7', 20261201, 500, 'rent', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  ASSERT_GT(changesOfALastActionUpdate(), 1) << "the older trigger rewrites the full-text row";
  auto journal = OpenJournal();
  ASSERT_TRUE(journal);
  EXPECT_FALSE(journal->ReadOnly());
  EXPECT_FALSE(journal->NeedsRebuild()) << "the new trigger changes no row";
  const auto days = journal->Days({});
  ASSERT_EQ(days.size(), 1u) << "the counts per day are made from the rows already there";
  EXPECT_EQ(days[0].day, 20261201);
  EXPECT_EQ(days[0].count, 1u);
  EXPECT_EQ(journal->Totals({}).sumKopecks, 500);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* version = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(version, 0), JournalSchemaVersion());
    sqlite3_finalize(version);
    sqlite3_close(db);
  }
  EXPECT_EQ(changesOfALastActionUpdate(), 1) << "only the documents row changes";
  JournalFilter filter;
  filter.search = "rent";
  EXPECT_EQ(Numbers(journal->Find(filter)), std::vector<std::string>{"7"});
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE documents SET purpose = 'lease'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  EXPECT_TRUE(journal->Find(filter).empty());
  filter.search = "lease";
  EXPECT_EQ(Numbers(journal->Find(filter)), std::vector<std::string>{"7"});
}

// The counts and sums per day the tree of periods and the totals read, against those of the
// documents' own rows, after documents are added, moved to another day, given another sum,
// after a rebuild, and with the form filter that counts from the rows.
TEST_F(JournalTest, CountsPerDayFollowTheDocumentsThroughChangesAndARebuild) {
  auto journal = OpenJournal();
  const auto expectSameAsRows = [&journal](const char* when) {
    const auto rows = journal->Find({});
    std::map<int, std::pair<std::size_t, std::int64_t>> byDay;
    for (const JournalDocument& row : rows) {
      ++byDay[row.day].first;
      byDay[row.day].second += row.sumKopecks;
    }
    std::vector<std::pair<int, std::size_t>> expected, days;
    for (const auto& [day, totals] : byDay) expected.emplace_back(day, totals.first);
    for (const JournalDayCount& day : journal->Days({})) days.emplace_back(day.day, day.count);
    EXPECT_EQ(days, expected) << when;
    const std::pair<int, int> periods[] = {{0, 0}, {20261201, 20261231}, {20261202, 20261202}, {20270101, 0}};
    for (const auto& [from, to] : periods) {
      JournalFilter filter;
      filter.fromDay = from;
      filter.toDay = to;
      JournalTotals want;
      for (const auto& [day, totals] : byDay)
        if (day >= from && (to == 0 || day <= to)) want.count += totals.first, want.sumKopecks += totals.second;
      const JournalTotals got = journal->Totals(filter);
      EXPECT_EQ(got.count, want.count) << when << " from " << from << " to " << to;
      EXPECT_EQ(got.sumKopecks, want.sumKopecks) << when << " from " << from << " to " << to;
    }
    JournalFilter undated;
    undated.undatedOnly = true;
    EXPECT_EQ(journal->Totals(undated).count, byDay.count(0) ? byDay[0].first : 0) << when;
  };
  Save(*journal, docs_ / "1.kyd", Order("1", "01.12.2026", "ООО «Лютик»", "5260123456", "100-00"), JournalAction::Saved, 1);
  Save(*journal, docs_ / "2.kyd", Order("2", "02.12.2026", "ООО «Лютик»", "5260123456", "200-00"), JournalAction::Saved, 2);
  Save(*journal, docs_ / "3.kyd", Order("3", "02.12.2026", "ООО «Лютик»", "5260123456", "300-00"), JournalAction::Saved, 3);
  Save(*journal, docs_ / "4.kyd", Order("4", "", "ООО «Лютик»", "5260123456", "400-00"), JournalAction::Saved, 4);
  Save(*journal, docs_ / "5.kyd", Order("5", "15.01.2027", "ООО «Лютик»", "5260123456", "500-00"), JournalAction::Saved, 5);
  expectSameAsRows("added");
  ASSERT_EQ(journal->Days({}).size(), 4u);
  // The only document of 01.12 moves to 02.12, one of 02.12 gets another sum, an undated one a date.
  Save(*journal, docs_ / "1.kyd", Order("1", "02.12.2026", "ООО «Лютик»", "5260123456", "100-00"), JournalAction::Saved, 6);
  Save(*journal, docs_ / "2.kyd", Order("2", "02.12.2026", "ООО «Лютик»", "5260123456", "250-50"), JournalAction::Saved, 7);
  Save(*journal, docs_ / "4.kyd", Order("4", "15.01.2027", "ООО «Лютик»", "5260123456", "400-00"), JournalAction::Printed, 8);
  expectSameAsRows("changed");
  EXPECT_EQ(journal->Days({}).size(), 2u) << "a day left without documents is no longer listed";
  ASSERT_TRUE(fs::remove(docs_ / "3.kyd"));
  ASSERT_TRUE(journal->Rebuild(Sources()).completed);
  expectSameAsRows("rebuilt");
  JournalFilter otherForm;
  otherForm.formId = "0401061";
  EXPECT_TRUE(journal->Days(otherForm).empty()) << "a filter beyond the period counts from the rows";
  EXPECT_EQ(journal->Totals(otherForm).count, 0u);
}

TEST_F(JournalTest, FiltersSortingPagesTotalsAndDays) {
  auto journal = OpenJournal();
  Save(*journal, docs_ / "1.kyd", Order("9", "01.12.2026", "Б", "1", "1-00"), JournalAction::Saved, 1);
  Save(*journal, docs_ / "2.kyd", Order("10", "02.12.2026", "А", "2", "2-50"), JournalAction::Printed, 2);
  Save(*journal, docs_ / "3.kyd", Order("11", "02.11.2026", "В", "3", "4-00"), JournalAction::Exported, 3);
  DocumentContent request = Order("12", "02.12.2026", "Г", "4", "8-00");
  request.formId = "0401061";
  Save(*journal, docs_ / "4.kyd", request, JournalAction::Saved, 4);

  JournalFilter december;
  december.fromDay = 20261201;
  december.toDay = 20261231;
  december.sortBy = JournalColumn::Number;
  december.descending = false;
  EXPECT_EQ(Numbers(journal->Find(december)), (std::vector<std::string>{"9", "10", "12"})) << "numbers sort as numbers";
  const JournalTotals totals = journal->Totals(december);
  EXPECT_EQ(totals.count, 3u);
  EXPECT_EQ(totals.sumKopecks, 1150);

  JournalFilter byRecipient;
  byRecipient.sortBy = JournalColumn::Recipient;
  byRecipient.descending = false;
  EXPECT_EQ(Numbers(journal->Find(byRecipient)), (std::vector<std::string>{"10", "9", "11", "12"}));
  byRecipient.offset = 1;
  byRecipient.limit = 2;
  EXPECT_EQ(Numbers(journal->Find(byRecipient)), (std::vector<std::string>{"9", "11"}));

  JournalFilter orders;
  orders.formId = "0401060";
  orders.lastAction = JournalAction::Saved;
  EXPECT_EQ(Numbers(journal->Find(orders)), std::vector<std::string>{"9"});

  JournalFilter bySum;
  bySum.sortBy = JournalColumn::Sum;
  EXPECT_EQ(Numbers(journal->Find(bySum)), (std::vector<std::string>{"12", "11", "10", "9"}));

  december.formId.clear();
  const auto days = journal->Days(december);
  ASSERT_EQ(days.size(), 3u) << "the tree's days ignore the period";
  EXPECT_EQ(days[0].day, 20261102);
  EXPECT_EQ(days[2].day, 20261202);
  EXPECT_EQ(days[2].count, 2u);
}

TEST_F(JournalTest, TheReportSumsByRecipientAndMonthAndTaxPaymentsByKbk) {
  auto journal = OpenJournal();
  const char* kbk = "18210102010011000110";
  Save(*journal, docs_ / "1.kyd", Order("1", "05.01.2026", "ООО «Лютик»", "5260123456", "100-00"), JournalAction::Saved, 1);
  Save(*journal, docs_ / "2.kyd", Order("2", "25.01.2026", "ООО «Лютик»", "5260123456", "50-50"), JournalAction::Saved, 2);
  Save(*journal, docs_ / "3.kyd", Order("3", "03.02.2026", "ООО «Лютик»", "5260123456", "1-00"), JournalAction::Saved, 3);
  Save(*journal, docs_ / "4.kyd", Order("4", "10.01.2026", "УФК по Москве", "7701060052", "300-00", "", kbk), JournalAction::Saved, 4);
  Save(*journal, docs_ / "5.kyd", Order("5", "11.01.2026", "УФК по Туле", "7102005410", "200-00", "", kbk), JournalAction::Saved, 5);
  Save(*journal, docs_ / "6.kyd", Order("6", "01.03.2026", "ООО «Лютик»", "5260123456", "9-00"), JournalAction::Saved, 6);
  Save(*journal, docs_ / "7.kyd", Order("7", "15.01.2026", "ООО «Лютик»", "5260123456", "7-00", "", "0"), JournalAction::Saved, 7);

  const auto lines = journal->PaymentReport(20260101, 20260228);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FALSE(lines[0].taxPayment);
  EXPECT_EQ(lines[0].month, 202601);
  EXPECT_EQ(lines[0].count, 3u) << "a KBK of 0 is no tax payment";
  EXPECT_EQ(lines[0].sumKopecks, 15750);
  EXPECT_EQ(lines[1].month, 202602);
  EXPECT_EQ(lines[1].sumKopecks, 100);
  EXPECT_TRUE(lines[2].taxPayment);
  EXPECT_EQ(lines[2].kbk, kbk);
  EXPECT_EQ(lines[2].count, 2u) << "tax payments of one KBK to different offices go together";
  EXPECT_EQ(lines[2].sumKopecks, 50000);
}

TEST_F(JournalTest, ADamagedIndexIsMovedAsideWithItsDateAndBuiltAgain) {
  {
    auto journal = OpenJournal();
    Save(*journal, docs_ / "a.kyd", Order("1", "01.12.2026", "ООО «Лютик»", "1", "1-00"), JournalAction::Saved, 1);
  }
  WriteBytes(place_ / kJournalDatabaseName, std::string(8192, '\x5a'));
  SetCurrentTimeForTesting(1'797'670'000);
  auto journal = OpenJournal();
  SetCurrentTimeForTesting(std::nullopt);
  ASSERT_TRUE(journal);
  EXPECT_FALSE(journal->ReadOnly());
  EXPECT_TRUE(journal->NeedsRebuild());
  EXPECT_NE(U(journal->Notice()).find("поврежден"), std::string::npos) << U(journal->Notice());
  const std::tm local = LocalTime(1'797'670'000);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path aside = place_ / (std::string(kJournalDatabaseName) + ".damaged-" + stamp);
  EXPECT_TRUE(fs::exists(aside));
  EXPECT_EQ(ReadBytes(aside), std::string(8192, '\x5a'));
  ASSERT_TRUE(journal->Rebuild(Sources()).completed);
  EXPECT_EQ(Numbers(journal->Find({})), std::vector<std::string>{"1"});
}

TEST_F(JournalTest, AnotherConnectionSeesTheWholeOldIndexUntilTheRebuildSwapsInTheWholeNewOne) {
  // More documents than a rebuild reads between two reports of its progress.
  constexpr std::size_t kDocuments = 2500;
  {
    auto journal = OpenJournal();
    for (std::size_t i = 1; i <= kDocuments; ++i) {
      const std::string number = std::to_string(i);
      ASSERT_TRUE(SaveDocumentFile(docs_ / (number + ".kyd"), "0401060",
                                   Order(number, "01.12.2026", "ООО «Лютик»", "1", "1-00").fields, nullptr));
    }
    ASSERT_TRUE(journal->Rebuild({hist_, {docs_}}).completed);
  }
  auto journal = OpenJournal();
  auto reader = OpenJournal();
  // One more document, so that the old index and the new one differ.
  ASSERT_TRUE(SaveDocumentFile(docs_ / "new.kyd", "0401060", Order("new", "01.12.2026", "ООО «Лютик»", "1", "1-00").fields,
                               nullptr));
  std::vector<std::size_t> seen;
  const RebuildOutcome outcome = journal->Rebuild(Sources(), [&](std::size_t, std::size_t) {
    seen.push_back(reader->Find({}).size());
  });
  ASSERT_TRUE(outcome.completed) << U(outcome.error);
  ASSERT_FALSE(seen.empty());
  for (const std::size_t rows : seen) EXPECT_EQ(rows, kDocuments) << "a half-built index was seen";
  EXPECT_EQ(reader->Find({}).size(), kDocuments + 1);
}

// An index of many actions, and its pages from 38 % to 53 % of the file overwritten, as a
// bad sector or a crash of the disk leaves it.
class DamagedJournalTest : public JournalTest {
 protected:
  static constexpr std::size_t kDocuments = 20;
  static constexpr std::size_t kActionsEach = 60;

  void SaveMany() {
    auto journal = OpenJournal();
    for (std::size_t i = 1; i <= kDocuments; ++i) {
      const std::string number = std::to_string(i);
      const DocumentContent content = Order(number, "01.12.2026", "ООО «Лютик»", "5260123456", "10-00");
      ASSERT_TRUE(SaveDocumentFile(docs_ / (number + ".kyd"), "0401060", content.fields, nullptr));
      for (std::size_t n = 0; n < kActionsEach; ++n)
        ASSERT_TRUE(journal->Record({n % 2 ? JournalAction::Printed : JournalAction::Saved,
                                     static_cast<std::time_t>(i * 1000 + n), docs_ / (number + ".kyd"), {}, content},
                                    nullptr));
    }
  }

  void DamageTheMiddle() {
    const fs::path file = place_ / kJournalDatabaseName;
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 64u * 1024) << "too small an index to damage in the middle";
    const std::size_t from = bytes.size() * 38 / 100, to = bytes.size() * 53 / 100;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to), '\x5a');
    WriteBytes(file, bytes);
  }

  std::size_t DamagedCopies() const {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(place_))
      if (const std::string name = entry.path().filename().string();
          name.starts_with(std::string(kJournalDatabaseName) + ".damaged-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm"))
        ++count;
    return count;
  }
};

TEST_F(DamagedJournalTest, AtOpeningTheDamageIsFoundSetAsideAndTheIndexBuiltAgain) {
  SaveMany();
  DamageTheMiddle();
  auto journal = OpenJournal();
  ASSERT_TRUE(journal);
  EXPECT_NE(U(journal->Notice()).find("поврежден"), std::string::npos) << U(journal->Notice());
  EXPECT_EQ(DamagedCopies(), 1u);
  EXPECT_TRUE(journal->NeedsRebuild());
  const RebuildOutcome outcome = journal->Rebuild({hist_, {}});
  ASSERT_TRUE(outcome.completed) << U(outcome.error);
  EXPECT_EQ(journal->Find({}).size(), kDocuments);
  EXPECT_EQ(journal->Actions().size(), kDocuments * kActionsEach);
}

TEST_F(DamagedJournalTest, DamageMetByARebuildIsSetAsideAndTheRebuildRunsOnANewIndex) {
  SaveMany();
  auto journal = OpenJournal();
  ASSERT_TRUE(journal);
  ASSERT_TRUE(journal->Notice().empty());
  DamageTheMiddle();
  const RebuildOutcome outcome = journal->Rebuild({hist_, {}});
  ASSERT_TRUE(outcome.completed) << U(outcome.error);
  EXPECT_EQ(U(outcome.error).find("not an error"), std::string::npos);
  EXPECT_EQ(DamagedCopies(), 1u);
  EXPECT_NE(U(journal->Notice()).find("поврежден"), std::string::npos) << U(journal->Notice());
  EXPECT_EQ(journal->Find({}).size(), kDocuments);
  EXPECT_EQ(journal->Actions().size(), kDocuments * kActionsEach);
}

TEST_F(DamagedJournalTest, AnotherConnectionFollowsTheNewIndexOnceTheDamagedOneIsSetAside) {
  SaveMany();
  auto window = OpenJournal();    // the window's own connection
  auto rebuilder = OpenJournal();  // its rebuild's, on another thread
  DamageTheMiddle();
  ASSERT_TRUE(rebuilder->Rebuild({hist_, {}}).completed);
  ASSERT_EQ(DamagedCopies(), 1u);
  EXPECT_EQ(window->Find({}).size(), kDocuments);
  const DocumentContent content = Order("new", "01.12.2026", "ООО «Лютик»", "5260123456", "10-00");
  ASSERT_TRUE(SaveDocumentFile(docs_ / "new.kyd", "0401060", content.fields, nullptr));
  std::string error;
  ASSERT_TRUE(window->Record({JournalAction::Saved, 1, docs_ / "new.kyd", {}, content}, &error)) << U(error);
  EXPECT_EQ(rebuilder->Find({}).size(), kDocuments + 1) << "the window wrote into the index set aside";
}

TEST_F(JournalTest, AnIndexOfAnotherSchemaIsNotUsedAsItIs) {
  fs::create_directories(place_);
  const fs::path file = place_ / kJournalDatabaseName;
  const auto makeIndex = [&file](const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  };
  makeIndex("CREATE TABLE documents (path TEXT)");  // older, without a version
  {
    auto journal = OpenJournal();
    EXPECT_FALSE(journal->ReadOnly());
    EXPECT_TRUE(journal->NeedsRebuild());
    EXPECT_TRUE(journal->Rebuild(Sources()).completed);
  }
  fs::remove(file);
  makeIndex("CREATE TABLE documents (path TEXT); PRAGMA user_version = 99;");  // from a later program
  auto journal = OpenJournal();
  EXPECT_TRUE(journal->ReadOnly());
  EXPECT_FALSE(journal->Record({JournalAction::Saved, 1, docs_ / "a.kyd", {}, Order("1", "", "", "", "")}, nullptr));
  EXPECT_FALSE(fs::exists(journal->LogPath())) << "a journal that cannot write logs nothing either";
}

TEST_F(JournalTest, AWriterWaitsForAnotherProgramsTransaction) {
  auto journal = OpenJournal();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((place_ / kJournalDatabaseName).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  std::string error;
  const bool recorded =
      journal->Record({JournalAction::Saved, 1, docs_ / "a.kyd", {}, Order("1", "", "", "", "")}, &error);
  release.join();
  sqlite3_close(other);
  EXPECT_TRUE(recorded) << U(error);
  EXPECT_EQ(journal->Find({}).size(), 1u);
}

TEST_F(JournalTest, ABusyIndexIsReportedAndTheActionStaysInTheLog) {
  auto journal = OpenJournal();
  journal->SetBusyTimeout(50);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((place_ / kJournalDatabaseName).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::string error;
  EXPECT_FALSE(journal->Record({JournalAction::Saved, 1, docs_ / "a.kyd", {}, Order("1", "", "", "", "")}, &error));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_NE(U(error).find("занят"), std::string::npos) << U(error);
  std::error_code readError;
  EXPECT_EQ(ReadActionLog(journal->LogPath(), readError)->entries.size(), 1u);
  EXPECT_TRUE(journal->Rebuild(Sources()).completed);
  EXPECT_EQ(journal->Actions().size(), 1u) << "the rebuild brings the logged action in";
}

}  // namespace

// A command's documents handed over in one block give the journal one by one would give: the
// same rows, the same actions at the same places of the log, each folder once; and a line a
// crash cut short is ended before the block, so the block's first entry is not swallowed.
TEST_F(JournalTest, ABlockOfActionsIsRecordedAsTheSameActionsOneByOne) {
  std::vector<JournalEvent> events;
  for (int i = 1; i <= 5; ++i)
    events.push_back({i % 2 ? JournalAction::Imported : JournalAction::Exported, 100 + i,
                      docs_ / ("d" + std::to_string(i) + ".kyd"), {},
                      Order(std::to_string(i), "0" + std::to_string(i) + ".12.2026", "ООО «Лютик»", "5260123456",
                            std::to_string(i) + "0-00")});
  const fs::path otherDocs = folder_ / "other";
  events.push_back({JournalAction::Imported, 200, otherDocs / "e.kyd", {}, Order("6", "", "АО «Пион»", "", "1-00")});

  const fs::path onePlace = folder_ / "one";
  const fs::path blockPlace = folder_ / "block";
  std::string error;
  auto one = Journal::Open(onePlace, &error);
  auto block = Journal::Open(blockPlace, &error);
  ASSERT_TRUE(one && block) << U(error);
  for (const std::string& place : {onePlace.string(), blockPlace.string()}) {
    std::ofstream log(fs::path(place) / kActionLogName, std::ios::binary | std::ios::app);
    log << "2026-12-19T08:03:39Z\tsaved\t0401060\t1\t01.12.2026\t/cut/short";
  }
  for (const JournalEvent& event : events) ASSERT_TRUE(one->Record(event, &error)) << U(error);
  ASSERT_TRUE(block->RecordAll(events, &error)) << U(error);

  auto byPath = [](std::vector<JournalDocument> rows) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return rows;
  };
  const auto rows = byPath(block->Find({}));
  ASSERT_EQ(rows.size(), events.size());
  EXPECT_EQ(rows, byPath(one->Find({})));
  EXPECT_EQ(block->Actions(), one->Actions());
  auto folders = block->Folders();
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<fs::path>{docs_, otherDocs}));

  std::error_code readError;
  const auto log = ReadActionLog(blockPlace / kActionLogName, readError);
  ASSERT_TRUE(log);
  ASSERT_EQ(log->entries.size(), events.size()) << "the cut line is ended, not joined to the first of the block";
  EXPECT_EQ(log->skippedLines, 1u);
  EXPECT_EQ(log->entries[0].path, events[0].document);
  const auto actions = block->Actions();
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(actions[i].id, log->entries[i].offset);
  EXPECT_TRUE(block->RecordAll({}, &error)) << "an empty block records nothing and is not a failure";
}
