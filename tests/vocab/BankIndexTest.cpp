#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vocab/BankIndex.h"
#include "core/SupportLibrary.h"
#include "tests/common/TestText.h"

namespace {

struct Lists {
  std::vector<std::string> accounts;
  std::vector<std::string> texts;
  bool found = false;
};

Lists Find(const BankIndex& index, std::string_view bik) {
  Lists lists;
  lists.accounts = {"stale"};
  lists.texts = {"stale"};
  lists.found = index.FindByBik(bik, lists.accounts, lists.texts);
  return lists;
}

// Counts the messages shown instead of printing them.
class MessageCounter {
 public:
  MessageCounter() {
    SetMessageHook([this](std::string_view text, std::string_view caption) {
      ++count;
      lastText = text;
      lastCaption = caption;
    });
  }
  ~MessageCounter() { SetMessageHook({}); }
  int count = 0;
  std::string lastText, lastCaption;
};

TEST(BankIndex, AnswersNotFoundWithEmptyListsForUnusableQueries) {
  BankIndex index;
  index.AddRecord("044525225", "30101810400000000225", "SBER");
  EXPECT_FALSE(Find(index, "044525225").found) << "before SortIndex";
  index.SortIndex();

  const struct {
    const char* bik;
    const char* why;
  } cases[] = {
      {"", "empty BIK"},
      {"0445252250000", "13 characters"},
      {"04452522", "a prefix of a stored BIK"},
      {"0445252251", "a stored BIK with one more digit"},
  };
  for (const auto& c : cases) {
    const Lists lists = Find(index, c.bik);
    EXPECT_FALSE(lists.found) << c.why;
    EXPECT_TRUE(lists.accounts.empty() && lists.texts.empty()) << c.why;
  }
  EXPECT_TRUE(Find(index, "044525225").found);
}

TEST(BankIndex, AfterSortingNoRecordsEveryLookupFails) {
  BankIndex index;
  index.SortIndex();
  EXPECT_TRUE(index.IsLoaded());
  EXPECT_FALSE(Find(index, "044525225").found);
}

TEST(BankIndex, ReturnsEveryRecordOfAnEqualBikWithAccountAndTextInStep) {
  BankIndex index;
  // Records of one BIK scattered among others, so that the search lands inside the run.
  for (int i = 0; i < 40; ++i) {
    const std::string bik = "0445" + std::to_string(10000 + i);
    index.AddRecord(bik, "acc" + std::to_string(i), "text" + std::to_string(i));
    if (i % 8 == 0) index.AddRecord("044510020", "dup" + std::to_string(i), "dup-text" + std::to_string(i));
  }
  index.SortIndex();

  const Lists lists = Find(index, "044510020");
  ASSERT_TRUE(lists.found);
  ASSERT_EQ(lists.accounts.size(), 6u);  // the five duplicates and the regular record 20
  ASSERT_EQ(lists.texts.size(), 6u);
  for (std::size_t i = 0; i < lists.accounts.size(); ++i) {
    const std::string& account = lists.accounts[i];
    const std::string expected = account == "acc20" ? "text20" : "dup-text" + account.substr(3);
    EXPECT_EQ(lists.texts[i], expected) << "entry " << i << " mixes two records";
  }
  std::vector<std::string> sorted = lists.accounts;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"acc20", "dup0", "dup16", "dup24", "dup32", "dup8"}));
}

TEST(BankIndex, CutsBikAt12AndAccountAt20Characters) {
  BankIndex index;
  index.AddRecord("123456789012345", "1234567890123456789012345", "long");
  index.SortIndex();
  EXPECT_FALSE(Find(index, "123456789012345").found);
  const Lists lists = Find(index, "123456789012");
  ASSERT_TRUE(lists.found);
  EXPECT_EQ(lists.accounts, std::vector<std::string>{"12345678901234567890"});
  EXPECT_EQ(lists.texts, std::vector<std::string>{"long"});
}

TEST(BankIndex, ListsStopAt128EntriesAndKeepLongTextsWhole) {
  BankIndex index;
  const std::string text127(127, 'T'), text255(255, 'X');
  index.AddRecord("1", "first", text255);
  index.AddRecord("2", "second", text127);
  for (int i = 0; i < 130; ++i) index.AddRecord("3", std::to_string(i), "t");
  index.SortIndex();

  Lists lists = Find(index, "1");
  EXPECT_TRUE(lists.found);
  EXPECT_EQ(lists.accounts, std::vector<std::string>{"first"});
  EXPECT_EQ(lists.texts, std::vector<std::string>{text255}) << "a real bank text reaches 128 characters";

  lists = Find(index, "2");
  EXPECT_EQ(lists.texts, std::vector<std::string>{text127});

  lists = Find(index, "3");
  EXPECT_EQ(lists.accounts.size(), BankIndex::kMaxListEntries);
  EXPECT_EQ(lists.texts.size(), BankIndex::kMaxListEntries);
}

TEST(BankIndex, OrdersBiksByUnsignedBytes) {
  // Cyrillic bytes are above 0x7F; a signed comparison would put them before the digits
  // and the binary search would miss some records.
  BankIndex index;
  std::vector<std::string> biks;
  for (int i = 0; i < 64; ++i) {
    std::string bik = std::to_string(i * 7919 % 1000);
    if (i % 3 == 0) bik = W("Б") + bik;
    if (i % 5 == 0) bik += W("я");
    biks.push_back(bik);
    index.AddRecord(bik, "a" + std::to_string(i), "t");
  }
  index.SortIndex();
  for (const auto& bik : biks) EXPECT_TRUE(Find(index, bik).found) << U(bik);
}

TEST(BankIndex, ReportsMemoryShortageLeavesTheRecordOutAndGoesOn) {
  MessageCounter messages;
  BankIndex index;
  index.SetMemoryLimitForTesting(4096);
  int added = 0;
  for (int i = 0; i < 200; ++i) {
    index.AddRecord("04" + std::to_string(1000000 + i), "30101810400000000225", std::string(40, 'N'));
    ++added;
  }
  ASSERT_GT(messages.count, 0);
  EXPECT_EQ(messages.lastText, W("Недостаточно памяти"));
  EXPECT_EQ(messages.lastCaption, "Morvane Forms - Vocabularies");
  EXPECT_LT(index.RecordCount(), static_cast<std::size_t>(added));
  EXPECT_GT(index.RecordCount(), 0u);

  index.SetMemoryLimitForTesting(static_cast<std::size_t>(-1));
  index.AddRecord("small", "acc", "after the shortage");
  index.SortIndex();
  EXPECT_TRUE(Find(index, "041000000").found) << "records stored before the shortage stay";
  EXPECT_TRUE(Find(index, "small").found) << "loading goes on after a shortage";
}

TEST(BankIndex, ReportsShortageWhenTheIndexCannotBeBuilt) {
  MessageCounter messages;
  BankIndex index;
  for (int i = 0; i < 100; ++i) index.AddRecord(std::to_string(i), "a", "t");
  // Room for the texts and records once their spare capacity is gone, none for the index.
  index.SetMemoryLimitForTesting(index.TextBytes() + 100 * 12);
  index.SortIndex();
  EXPECT_EQ(messages.count, 1);
  EXPECT_FALSE(Find(index, "5").found);
}

TEST(BankIndex, ClearReturnsToTheEmptyState) {
  BankIndex index;
  index.AddRecord("044525225", "a", "t");
  index.SortIndex();
  index.Clear();
  EXPECT_FALSE(index.IsLoaded());
  EXPECT_EQ(index.RecordCount(), 0u);
  EXPECT_EQ(index.MemoryBytes(), 0u);
  EXPECT_FALSE(Find(index, "044525225").found);
}

TEST(BankIndex, HoldsExactlyItsTextsAfterSorting) {
  BankIndex index;
  for (int i = 0; i < 1000; ++i) index.AddRecord("04452" + std::to_string(1000 + i), "30101", "bank");
  index.SortIndex();
  // Spare capacity is released: pool, 12-byte records and 16-byte index entries only.
  EXPECT_EQ(index.TextBytes(), 1000u * (10 + 6 + 5));
  EXPECT_EQ(index.MemoryBytes(), index.TextBytes() + 1000u * 28);
}

}  // namespace

namespace {

TEST(BankIndex, FindsEveryBikWhicheverOfTheTwelveCharactersItDiffersIn) {
  BankIndex index;
  std::vector<std::string> biks;
  for (int i = 0; i < 1000; ++i) {
    // Keys that differ in every one of the twelve characters somewhere.
    std::string bik = std::to_string(1000 + i * 7919 % 9000) + std::string(i % 9, static_cast<char>('0' + i % 10));
    biks.push_back(bik.substr(0, BankIndex::kMaxBikLength));
    index.AddRecord(bik, "30101", "bank");
  }
  const std::size_t texts = index.TextBytes();
  index.SortIndex();
  EXPECT_EQ(index.TextBytes(), texts);
  EXPECT_EQ(index.MemoryBytes(), index.TextBytes() + 1000u * 28);
  for (const auto& bik : biks) EXPECT_TRUE(Find(index, bik).found) << bik;
  EXPECT_FALSE(Find(index, "0999").found);
}

}  // namespace
