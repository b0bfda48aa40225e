// A statement made of documents saved in the program: its debits mark them executed in the
// journal once, the marks outlive a rebuild, and no document file changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "exchange/BankExchange.h"
#include "journal/Journal.h"
#include "journal/StatementMatcher.h"
#include "journal/StatementMatching.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOurAccount = "40702810400000004583";

DocumentContent Order(std::string number, std::string date, std::string sum, std::string payerAccount = kOurAccount) {
  return {"0401060",
          {{"NDOC", std::move(number)},
           {"DOC_DATE", std::move(date)},
           {"PLAT_NAME", W("ООО «Ромашка»")},
           {"PLAT_INN", "7701234567"},
           {"PLAT_ACC", std::move(payerAccount)},
           {"POLU_NAME", W("ООО «Лютик»")},
           {"POLU_INN", "5260123456"},
           {"POLU_ACC", "40702810500000076543"},
           {"SUM_NUMB", std::move(sum)},
           {"NDS", W("Оплата по счету 5")}}};
}

class StatementMatchingTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(docs_); }

  std::unique_ptr<Journal> OpenJournal() {
    std::string error;
    auto journal = Journal::Open(place_, &error);
    EXPECT_TRUE(journal) << U(error);
    if (journal && journal->NeedsRebuild()) {
      EXPECT_TRUE(journal->Rebuild({folder_ / "hist", {}}).completed);
    }
    return journal;
  }

  void Save(Journal& journal, const std::string& name, const DocumentContent& content) {
    const fs::path file = docs_ / name;
    ASSERT_TRUE(SaveDocumentFile(file, content.formId, content.fields, nullptr));
    std::string error;
    ASSERT_TRUE(journal.Record({JournalAction::Saved, 1000, file, {}, content}, &error)) << U(error);
  }

  // The documents as the program exports them, turned into the bank's statement: an account
  // section before them and each debited on `debitDate`, then a bank order of the bank's own.
  static std::string StatementOf(const std::vector<DocumentContent>& documents, std::int64_t opening,
                                 std::int64_t debited, const std::string& debitDate) {
    std::vector<ExchangeDocument> exported;
    for (const DocumentContent& content : documents) exported.push_back({content.formId, content.fields});
    std::string text = WriteExchangeText(exported, {"vyr", 0});
    const std::string section = W("СекцияДокумент=Платежное поручение\r\n");
    for (std::size_t at = text.find(section); at != std::string::npos; at = text.find(section, at + 1))
      text.insert(at + section.size(), W("ДатаСписано=") + debitDate + "\r\n");
    const std::int64_t fee = 4500;
    const std::string account =
        W("СекцияРасчСчет\r\nДатаНачала=20.12.2026\r\nДатаКонца=21.12.2026\r\nРасчСчет=") + kOurAccount +
        W("\r\nНачальныйОстаток=") + KopecksText(opening) + W("\r\nВсегоПоступило=0\r\nВсегоСписано=") +
        KopecksText(debited + fee) + W("\r\nКонечныйОстаток=") + KopecksText(opening - debited - fee) +
        W("\r\nКонецРасчСчет\r\nСекцияДокумент=Банковский ордер\r\nНомер=55\r\nДата=21.12.2026\r\nСумма=45.00\r\n"
          "ПлательщикСчет=") +
        kOurAccount + W("\r\nДатаСписано=21.12.2026\r\nКонецДокумента\r\n");
    text.insert(text.find(W("СекцияДокумент")), account);
    return text;
  }

  std::size_t ExecutedMarks(Journal& journal) {
    const auto actions = journal.Actions();
    return static_cast<std::size_t>(std::count_if(actions.begin(), actions.end(), [](const JournalActionRow& row) {
      return row.action == JournalAction::Executed;
    }));
  }

  TemporaryFolder folder_;
  fs::path docs_ = folder_ / "docs";
  fs::path place_ = folder_ / "journal";
};

TEST_F(StatementMatchingTest, DebitsOfOurOrdersAreMarkedExecutedOnceAndTheMarksOutliveARebuild) {
  const std::vector<DocumentContent> paid = {Order("15", "20.12.2026", "1000-50"), Order("16", "20.12.2026", "250-00")};
  const std::string statementText = StatementOf(paid, 500000, 125050, "21.12.2026");
  {
    auto journal = OpenJournal();
    ASSERT_TRUE(journal);
    Save(*journal, "15.kyd", paid[0]);
    Save(*journal, "16.kyd", paid[1]);
    Save(*journal, "17.kyd", Order("17", "21.12.2026", "70-00"));            // not yet paid
    Save(*journal, "other.kyd", Order("18", "21.12.2026", "70-00", "40702810900000000009"));  // another account
    Save(*journal, "old.kyd", Order("3", "01.11.2026", "5-00"));             // outside the period
  }
  const std::string before15 = ReadBytes(docs_ / "15.kyd");

  const StatementReadResult statement = ReadStatementText(statementText);
  const StatementCheck check = CheckStatement(statement);
  ASSERT_TRUE(check.usable);
  ASSERT_TRUE(check.faults.empty()) << U(check.faults.front());
  EXPECT_TRUE(check.warnings.empty()) << U(check.warnings.front());
  ASSERT_EQ(statement.operations.size(), 3u);

  {
    auto journal = OpenJournal();
    const StatementMatch match = MatchStatement(*journal, statement, true, 5000);
    EXPECT_TRUE(match.error.empty()) << U(match.error);
    EXPECT_EQ(match.marked, 2u);
    ASSERT_EQ(match.accounts.size(), 1u);
    EXPECT_EQ(match.accounts[0].ours, 2u);
    EXPECT_EQ(match.accounts[0].notInJournal, 1u) << "the bank's own order";
    ASSERT_EQ(match.accounts[0].withoutOperation.size(), 1u);
    EXPECT_EQ(match.accounts[0].withoutOperation[0].number, "17");
    EXPECT_EQ(match.operations[0].match, OperationMatch::NotInJournal);
    EXPECT_EQ(match.operations[1].match, OperationMatch::Ours);
    EXPECT_TRUE(match.operations[1].marked);
    EXPECT_EQ(match.orders.at(match.operations[2].order).path, docs_ / "16.kyd");
    EXPECT_EQ(ExecutedMarks(*journal), 2u);
    for (const JournalDocument& row : journal->Find({})) {
      const bool paidOne = row.number == "15" || row.number == "16";
      EXPECT_EQ(row.lastAction == JournalAction::Executed, paidOne) << row.number;
    }

    // The same statement again: everything matches, nothing is marked twice.
    const StatementMatch again = MatchStatement(*journal, statement, true, 6000);
    EXPECT_EQ(again.marked, 0u);
    EXPECT_EQ(again.accounts[0].ours, 2u);
    EXPECT_EQ(ExecutedMarks(*journal), 2u);
  }
  EXPECT_EQ(ReadBytes(docs_ / "15.kyd"), before15) << "matching never changes a document";

  // The log carries the marks with the debit date: the index built anew keeps them.
  std::error_code error;
  const auto log = ReadActionLog(place_ / kActionLogName, error);
  ASSERT_TRUE(log);
  std::size_t withDate = 0;
  for (const ActionLogEntry& entry : log->entries)
    withDate += entry.action == JournalAction::Executed && entry.executedOn == "21.12.2026";
  EXPECT_EQ(withDate, 2u);
  for (const char* name : {"journal.sqlite", "journal.sqlite-wal", "journal.sqlite-shm"}) fs::remove(place_ / name);
  auto journal = OpenJournal();
  EXPECT_EQ(ExecutedMarks(*journal), 2u);
  std::size_t executed = 0;
  for (const JournalDocument& row : journal->Find({})) executed += row.lastAction == JournalAction::Executed;
  EXPECT_EQ(executed, 2u);
  EXPECT_EQ(MatchStatement(*journal, statement, true, 7000).marked, 0u);
}

TEST_F(StatementMatchingTest, AnOrderIsOursOnlyWithTheSameNumberDateSumAndPayerAccount) {
  {
    auto journal = OpenJournal();
    Save(*journal, "15.kyd", Order("15", "20.12.2026", "1000-50"));
  }
  struct Case {
    const char* name;
    DocumentContent debit;
    bool ours;
  };
  const Case cases[] = {
      {"the same", Order("15", "20.12.2026", "1000-50"), true},
      {"leading zeros in the number", Order("0015", "20.12.2026", "1000-50"), true},
      {"another number", Order("16", "20.12.2026", "1000-50"), false},
      {"another date", Order("15", "19.12.2026", "1000-50"), false},
      {"a kopeck more", Order("15", "20.12.2026", "1000-51"), false},
  };
  for (const Case& c : cases) {
    const StatementReadResult statement = ReadStatementText(StatementOf({c.debit}, 1000000, 100050, "21.12.2026"));
    auto journal = OpenJournal();
    const StatementMatch match = MatchStatement(*journal, statement, false, 5000);
    ASSERT_EQ(match.operations.size(), 2u) << c.name;
    EXPECT_EQ(match.operations[1].match == OperationMatch::Ours, c.ours) << c.name;
    EXPECT_EQ(match.accounts[0].withoutOperation.size(), c.ours ? 0u : 1u) << c.name;
    EXPECT_EQ(match.marked, 0u) << "nothing is marked without being asked";
  }
  auto journal = OpenJournal();
  EXPECT_EQ(ExecutedMarks(*journal), 0u);
}

TEST_F(StatementMatchingTest, AnOperationListedTwiceCountsOnce) {
  {
    auto journal = OpenJournal();
    Save(*journal, "15.kyd", Order("15", "20.12.2026", "1000-50"));
  }
  const DocumentContent order = Order("15", "20.12.2026", "1000-50");
  const StatementReadResult statement = ReadStatementText(StatementOf({order, order}, 1000000, 200100, "21.12.2026"));
  auto journal = OpenJournal();
  const StatementMatch match = MatchStatement(*journal, statement, true, 5000);
  EXPECT_EQ(match.accounts[0].ours, 1u);
  EXPECT_TRUE(match.operations[2].repeated);
  EXPECT_EQ(match.marked, 1u);
  EXPECT_EQ(ExecutedMarks(*journal), 1u);
}

// A statement of more orders than one block of marks: every order is marked once, each by the
// operation that matched it, whatever block it fell into, and a second load marks none.
TEST_F(StatementMatchingTest, MarksOfManyBlocksAreEachRecordedOnceAndToldPerOperation) {
  const std::size_t count = 2 * kJournalBlock + 345;
  std::vector<DocumentContent> paid;
  std::vector<JournalEvent> saved;
  for (std::size_t i = 1; i <= count; ++i) {
    paid.push_back(Order(std::to_string(i), "20.12.2026", std::to_string(i) + "-00"));
    // Matching reads the journal only, so the files themselves are not written.
    saved.push_back({JournalAction::Saved, 1000, docs_ / (std::to_string(i) + ".kyd"), {}, paid.back()});
  }
  std::int64_t debited = 0;
  for (std::size_t i = 1; i <= count; ++i) debited += static_cast<std::int64_t>(i) * 100;
  paid.push_back(paid.front());  // the first once more
  debited += 100;
  const StatementReadResult statement = ReadStatementText(StatementOf(paid, debited * 2, debited, "21.12.2026"));
  ASSERT_EQ(statement.operations.size(), count + 2);

  auto journal = OpenJournal();
  std::string error;
  ASSERT_TRUE(journal->RecordAll(saved, &error)) << U(error);
  const StatementMatch match = MatchStatement(*journal, statement, true, 5000);
  EXPECT_TRUE(match.error.empty()) << U(match.error);
  EXPECT_EQ(match.marked, count);
  EXPECT_EQ(match.accounts[0].ours, count);
  std::size_t markedOperations = 0;
  for (std::size_t i = 1; i < match.operations.size(); ++i) {
    const MatchedOperation& operation = match.operations[i];
    ASSERT_EQ(operation.match, OperationMatch::Ours) << i;
    EXPECT_EQ(operation.marked, !operation.repeated) << i;
    markedOperations += operation.marked;
  }
  EXPECT_EQ(markedOperations, count);
  EXPECT_EQ(ExecutedMarks(*journal), count);
  EXPECT_EQ(MatchStatement(*journal, statement, true, 6000).marked, 0u);
  EXPECT_EQ(ExecutedMarks(*journal), count);
}

// The command line keeps no order it matched (a statement of a million of our orders would
// hold them all): its counts, marks and missing orders are those of the match that keeps them.
TEST_F(StatementMatchingTest, AMatchThatKeepsNoOrdersCountsAndMarksTheSame) {
  const std::vector<DocumentContent> paid = {Order("15", "20.12.2026", "1000-50"), Order("16", "20.12.2026", "250-00")};
  {
    auto journal = OpenJournal();
    Save(*journal, "15.kyd", paid[0]);
    Save(*journal, "16.kyd", paid[1]);
    Save(*journal, "17.kyd", Order("17", "21.12.2026", "70-00"));
  }
  const StatementReadResult statement = ReadStatementText(StatementOf(paid, 500000, 125050, "21.12.2026"));
  auto journal = OpenJournal();
  StatementMatcher matcher(*journal, statement.accounts, true, 5000, false);
  std::vector<MatchedOperation> operations;
  for (const StatementOperation& operation : statement.operations) operations.push_back(matcher.Add(operation));
  const StatementMatch match = matcher.Finish();
  EXPECT_TRUE(match.error.empty()) << U(match.error);
  EXPECT_TRUE(match.orders.empty());
  EXPECT_EQ(match.marked, 2u);
  ASSERT_EQ(match.markedOrders.size(), 2u);
  EXPECT_TRUE(match.markedOrders[0] && match.markedOrders[1]);
  EXPECT_EQ(match.accounts[0].ours, 2u);
  EXPECT_EQ(match.accounts[0].notInJournal, 1u);
  ASSERT_EQ(match.accounts[0].withoutOperation.size(), 1u);
  EXPECT_EQ(match.accounts[0].withoutOperation[0].number, "17");
  ASSERT_EQ(operations.size(), 3u);
  EXPECT_EQ(operations[1].match, OperationMatch::Ours);
  EXPECT_NE(operations[1].order, operations[2].order);
  EXPECT_EQ(ExecutedMarks(*journal), 2u);
  for (const JournalDocument& row : journal->Find({}))
    EXPECT_EQ(row.lastAction == JournalAction::Executed, row.number != "17") << row.number;
}

// Two documents of one number, date, sum and account (a copy saved under another name): the
// debit is the one recorded last, and the other is listed as missing from the statement.
TEST_F(StatementMatchingTest, OfTwoOrdersAlikeTheDebitIsTheOneRecordedLast) {
  const DocumentContent order = Order("15", "20.12.2026", "1000-50");
  {
    auto journal = OpenJournal();
    Save(*journal, "first.kyd", order);
    Save(*journal, "second.kyd", order);
    Save(*journal, "other-day.kyd", Order("15", "21.12.2026", "1000-50"));
  }
  const StatementReadResult statement = ReadStatementText(StatementOf({order}, 1000000, 100050, "21.12.2026"));
  auto journal = OpenJournal();
  const StatementMatch match = MatchStatement(*journal, statement, true, 5000);
  EXPECT_TRUE(match.error.empty()) << U(match.error);
  ASSERT_EQ(match.operations.size(), 2u);
  ASSERT_EQ(match.operations[1].match, OperationMatch::Ours);
  EXPECT_EQ(match.orders.at(match.operations[1].order).path, docs_ / "second.kyd");
  EXPECT_EQ(match.marked, 1u);
  std::vector<fs::path> missing;
  for (const JournalDocument& row : match.accounts[0].withoutOperation) missing.push_back(row.path);
  EXPECT_EQ(missing, (std::vector<fs::path>{docs_ / "other-day.kyd", docs_ / "first.kyd"}));
}

}  // namespace

namespace {

std::time_t LocalNoon(int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

TEST(NotExecutedFilter, TheDayBeforeCrossesMonthsYearsAndLeapDays) {
  const struct {
    std::time_t now;
    int days;
    int want;
  } cases[] = {
      {LocalNoon(2026, 3, 1), 1, 20260228}, {LocalNoon(2024, 3, 1), 1, 20240229}, {LocalNoon(2027, 1, 2), 3, 20261230},
      {LocalNoon(2026, 12, 19), 0, 20261219},
  };
  for (const auto& c : cases) EXPECT_EQ(DayBefore(c.now, c.days), c.want) << c.want;
}

TEST_F(StatementMatchingTest, TheFilterListsOrdersUpToTheDayThatNoStatementExecuted) {
  auto journal = OpenJournal();
  Save(*journal, "15.kyd", Order("15", "20.12.2026", "1000-50"));
  Save(*journal, "16.kyd", Order("16", "20.12.2026", "20-00"));
  Save(*journal, "17.kyd", Order("17", "24.12.2026", "30-00"));  // too recent
  DocumentContent request = Order("18", "20.12.2026", "40-00");
  request.formId = "0401061";
  Save(*journal, "18.kyd", request);
  for (const JournalDocument& row : journal->Find({}))
    if (row.number == "15") ASSERT_TRUE(journal->RecordExecuted(row, 2000, "21.12.2026", nullptr));

  JournalFilter filter;
  filter.notExecutedUpToDay = 20261221;
  const auto rows = journal->Find(filter);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].number, "16");
  EXPECT_EQ(journal->Totals(filter).sumKopecks, 2000);
  filter.notExecutedUpToDay = 20261224;
  EXPECT_EQ(journal->Find(filter).size(), 2u);
}

}  // namespace
