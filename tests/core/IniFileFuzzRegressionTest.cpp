#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/core/IniFileFuzzBody.h"
#include "tests/common/TempFolder.h"

namespace {

// Every input the settings-file fuzzer keeps is run again through its own check.
TEST(IniFileFuzzRegression, EveryKeptInputKeepsTheWrittenValueAndTheOtherKeys) {
  const auto folder = std::filesystem::path(VYR_TEST_DATA_DIR) / "core" / "fuzz-regressions" / "ini_file";
  TemporaryFolder work;
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(IniFileFuzzCheck(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                               work / "vyr_l.ini"),
              "")
        << entry.path().filename();
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}

}  // namespace
