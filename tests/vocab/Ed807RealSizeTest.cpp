#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vocab/Ed807Reader.h"
#include "core/FileAccess.h"
#include "tests/common/RealSizeEd807.h"
#include "tests/common/TestText.h"

namespace {

// A file at the size of a full directory.
std::string RealSizeDirectory(std::size_t entriesWanted) {
  std::error_code error;
  return RealSizeEd807(
      *ReadWholeFile(std::filesystem::path(VYR_TEST_DATA_DIR) / "vocab" / "ed807" / "20260417_ED807_first40.xml", error),
      entriesWanted);
}

TEST(Ed807RealSize, AFullFileGivesEveryEntryInTheFilesOrder) {
  const std::string file = RealSizeDirectory(1428);
  ASSERT_GT(file.size(), 256u * 1024u) << "the size of a full directory";
  const Ed807ReadResult read = ReadEd807(file);
  ASSERT_TRUE(read.directory) << U(read.error);
  ASSERT_EQ(read.directory->records.size(), 1428u);
  EXPECT_EQ(read.directory->businessDay, "17.04.2026");
  EXPECT_EQ(read.directory->infoTypeCode, "FIRR");
  for (std::size_t i = 40; i < read.directory->records.size(); ++i) {
    char bik[16];
    std::snprintf(bik, sizeof bik, "9%08zu", i);
    ASSERT_EQ(read.directory->records[i].bik, bik) << i;
  }
  // The entries' contents come through whole: the 41st is the first one again.
  EXPECT_EQ(read.directory->records[40].name, read.directory->records[0].name);
  EXPECT_EQ(read.directory->records[40].accounts.size(), read.directory->records[0].accounts.size());
}

TEST(Ed807RealSize, AFaultFarIntoTheFileIsWordedAsTheWholeFilesFault) {
  std::string file = RealSizeDirectory(1428);
  // A repeated BIK far from its first, and a broken entry near the end.
  std::string repeated = file;
  const std::string lastEntry = "<BICDirectoryEntry BIC=\"";
  repeated.replace(repeated.rfind(lastEntry) + lastEntry.size(), 9, "900000100");
  EXPECT_EQ(U(ReadEd807(repeated).error), "БИК 900000100 встречается в справочнике дважды");

  std::string broken = file;
  broken.insert(broken.rfind("<BICDirectoryEntry"), "<BICDirectoryEntry BIC=\"900000001\"<");
  const Ed807ReadResult read = ReadEd807(broken);
  EXPECT_FALSE(read.directory);
  EXPECT_NE(U(read.error).find("строка"), std::string::npos) << U(read.error);
}

}  // namespace
