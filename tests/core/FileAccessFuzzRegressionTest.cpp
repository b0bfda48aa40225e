#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "fuzz/core/FileAccessFuzzBody.h"
#include "tests/common/TempFolder.h"

namespace {

// The file-access fuzzer's seeds, one per kind of target, through its own check: every
// hostile target refused with a Russian reason and left as it was, every plain one
// replaced whole, no temporary file left.
TEST(FileAccessFuzzRegression, EverySeedKeepsTheWritersPromises) {
  const auto folder = std::filesystem::path(VYR_TEST_DATA_DIR) / ".." / "fuzz" / "seeds" / "file_access";
  TemporaryFolder work;
  std::set<int> kinds;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u) << entry.path().filename();
    EXPECT_EQ(FileAccessFuzzCheck(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), work / "w"), "")
        << entry.path().filename();
    kinds.insert(static_cast<unsigned char>(bytes[0]) % 9);
  }
  EXPECT_EQ(kinds.size(), 9u) << "a seed for every kind of target";
}

}  // namespace
