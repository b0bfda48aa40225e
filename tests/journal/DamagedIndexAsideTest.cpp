// A damaged index set aside keeps every earlier damaged copy, even of the same second.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/Clock.h"
#include "journal/Journal.h"
#include "tests/common/TempFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(DamagedIndexAside, DamagesOfOneSecondKeepACopyEach) {
  TemporaryFolder folder;
  SetCurrentTimeForTesting(1'797'670'000);
  std::set<std::string> fills;  // the byte each copy is made of
  for (const char fill : {'\x5a', '\x5b', '\x5c'}) {
    WriteBytes(folder / kJournalDatabaseName, std::string(8192, fill));
    std::string error;
    ASSERT_TRUE(Journal::Open(folder.Path(), &error)) << error;
  }
  SetCurrentTimeForTesting(std::nullopt);
  std::size_t aside = 0;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.find(".damaged-") == std::string::npos || name.ends_with("-wal") || name.ends_with("-shm")) continue;
    ++aside;
    const std::string copy = ReadBytes(entry.path());
    if (copy.size() == 8192 && copy == std::string(8192, copy[0])) fills.insert(copy.substr(0, 1));
  }
  EXPECT_EQ(aside, 3u);
  EXPECT_EQ(fills, (std::set<std::string>{"\x5a", "\x5b", "\x5c"}));
}

}  // namespace
