#include <gtest/gtest.h>

#include "journal/ActionLog.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

ActionLogEntry Entry(JournalAction action, std::string path, std::string history = {}) {
  ActionLogEntry entry;
  entry.time = 1'797'670'000;
  entry.action = action;
  entry.formId = "0401060";
  entry.number = W("15-А");
  entry.date = "19.12.2026";
  entry.path = std::move(path);
  entry.historyCopy = std::move(history);
  return entry;
}

TEST(ActionLogTest, AnEntryReadsBackAsItWasWrittenEvenWithTabsAndBreaksInItsValues) {
  ActionLogEntry entry = Entry(JournalAction::Printed, "/home/a/платежи\tи\\счета/п\n1.kyd", "/h/hist/20261219/x.kyd");
  const std::string line = FormatActionLogLine(entry);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 6);
  EXPECT_EQ(line.substr(0, 29), "2026-12-19T08:46:40Z\tprinted\t");
  const auto back = ParseActionLogLine(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, entry);
}

TEST(ActionLogTest, AnExecutedPaymentKeepsItsDebitDateAndOnlyItMayHaveOne) {
  ActionLogEntry entry = Entry(JournalAction::Executed, "/home/a/15.kyd");
  entry.executedOn = "21.12.2026";
  const std::string line = FormatActionLogLine(entry);
  EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 7);
  const auto back = ParseActionLogLine(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, entry);
  EXPECT_FALSE(ParseActionLogLine("2026-12-19T08:06:40Z\texecuted\t0401060\t1\t\t/a.kyd\t\t"))
      << "an empty debit date is not written";
  EXPECT_FALSE(ParseActionLogLine("2026-12-19T08:06:40Z\texecuted\t0401060\t1\t\t/a.kyd\t\t21.12.2026\tx"));
}

TEST(ActionLogTest, AFolderEntryHasNoAction) {
  ActionLogEntry folder;
  folder.time = 1'797'670'000;
  folder.path = "/home/a/docs";
  const auto back = ParseActionLogLine(FormatActionLogLine(folder));
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->action);
  EXPECT_FALSE(back->withSubfolders);
  EXPECT_EQ(back->path, "/home/a/docs");
  folder.withSubfolders = true;
  const auto tree = ParseActionLogLine(FormatActionLogLine(folder));
  ASSERT_TRUE(tree);
  EXPECT_FALSE(tree->action);
  EXPECT_TRUE(tree->withSubfolders);
}

TEST(ActionLogTest, LinesThatAreNotEntriesAreRefused) {
  const char* lines[] = {
      "",
      "garbage",
      "2026-12-19T08:06:40Z\tsaved\t0401060\t1\t\t/a.kyd",                 // six fields
      "2026-12-19T08:06:40Z\tsaved\t0401060\t1\t\t/a.kyd\t\textra",        // eight fields
      "2026-12-19 08:06:40\tsaved\t0401060\t1\t\t/a.kyd\t",                // time without T and Z
      "2026-12-19T08:06:40Z\tdeleted\t0401060\t1\t\t/a.kyd\t",             // unknown action
      "2026-12-19T08:06:40Z\tsaved\t0401060\t1\t\t/a\\x.kyd\t",            // unknown escape
      "2026-12-19T08:06:40Z\tsaved\t0401060\t1\t\t\t",                     // no document at all
      "2026-12-19T08:06:40Z\tsaved\t0401060\t\xE2\x82\t\t/a.kyd\t",        // broken UTF-8
      // Times the log's writer could not have written back the same.
      "0026-12-19T08:06:40Z\tsaved\t0401060\t1\t\t/a.kyd\t",             // a year of two digits
      "-026-12-19T08:06:40Z\tsaved\t0401060\t1\t\t/a.kyd\t",             // a sign
      "2026-+1-19T08:06:40Z\tsaved\t0401060\t1\t\t/a.kyd\t",
      "2026-13-19T08:06:40Z\tsaved\t0401060\t1\t\t/a.kyd\t",             // the 13th month
      "2026-12-00T08:06:40Z\tsaved\t0401060\t1\t\t/a.kyd\t",
      "2026-12-19T24:06:40Z\tsaved\t0401060\t1\t\t/a.kyd\t",
      "2026-12-19T08:60:40Z\tsaved\t0401060\t1\t\t/a.kyd\t",
      "1969-12-31T23:59:59Z\tsaved\t0401060\t1\t\t/a.kyd\t",             // before the epoch
  };
  for (const char* line : lines) EXPECT_FALSE(ParseActionLogLine(line)) << line;
}

TEST(ActionLogTest, AppendedEntriesAreReadInOrderWithTheirOffsetsAndAHalfWrittenLineWaits) {
  TemporaryFolder folder;
  const auto log = folder / "actions.log";
  ActionLogEntry first = Entry(JournalAction::Saved, "/a.kyd");
  ActionLogEntry second = Entry(JournalAction::Exported, "/b.kyd");
  ASSERT_FALSE(AppendActionLogEntry(log, first));
  WriteBytes(folder / "x", "");  // unrelated file, the log keeps growing on its own
  ASSERT_FALSE(AppendActionLogEntry(log, second));
  EXPECT_EQ(first.offset, 0u);
  EXPECT_EQ(second.offset, FormatActionLogLine(first).size());

  std::string bytes = ReadBytes(log) + "garbage line\n2026-12-19T08:06:40Z\tsaved";
  WriteBytes(log, bytes);
  std::error_code error;
  const auto contents = ReadActionLog(log, error);
  ASSERT_TRUE(contents) << error.message();
  ASSERT_EQ(contents->entries.size(), 2u);
  EXPECT_EQ(contents->entries[0], first);
  EXPECT_EQ(contents->entries[1], second);
  EXPECT_EQ(contents->skippedLines, 1u);
  EXPECT_EQ(contents->size, bytes.size() - std::string("2026-12-19T08:06:40Z\tsaved").size());

  const auto tail = ReadActionLog(log, error, second.offset);
  ASSERT_TRUE(tail);
  ASSERT_EQ(tail->entries.size(), 1u);
  EXPECT_EQ(tail->entries[0].path, "/b.kyd");
}

TEST(ActionLogTest, ALineCutShortByACrashDoesNotSwallowTheNextEntry) {
  TemporaryFolder folder;
  const auto log = folder / "actions.log";
  WriteBytes(log, "2026-12-19T08:46:40Z\tsaved\t04010");
  ActionLogEntry entry = Entry(JournalAction::Saved, "/a.kyd");
  ASSERT_FALSE(AppendActionLogEntry(log, entry));
  std::error_code error;
  const auto contents = ReadActionLog(log, error);
  ASSERT_TRUE(contents);
  ASSERT_EQ(contents->entries.size(), 1u);
  EXPECT_EQ(contents->entries[0], entry) << "its offset is where its own line starts";
  EXPECT_EQ(contents->skippedLines, 1u);
}

TEST(ActionLogTest, AMissingLogIsEmpty) {
  TemporaryFolder folder;
  std::error_code error;
  const auto contents = ReadActionLog(folder / "none.log", error);
  ASSERT_TRUE(contents);
  EXPECT_TRUE(contents->entries.empty());
}

}  // namespace
