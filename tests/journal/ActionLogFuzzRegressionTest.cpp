// Inputs the action-log fuzzer started from or found: each keeps the log's promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/journal/ActionLogFuzzBody.h"
#include "tests/common/TempFolder.h"

namespace {

TEST(ActionLogFuzzRegressions, EveryInputKeepsThePromises) {
  const std::filesystem::path root = std::filesystem::path(VYR_TEST_DATA_DIR) / "..";
  TemporaryFolder work;
  int inputs = 0;
  for (const auto& folder : {root / "fuzz" / "seeds" / "action_log", root / "tests" / "journal" / "fuzz-regressions" / "action_log"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string bytes = ReadBytes(entry.path());
      EXPECT_EQ(ActionLogFuzzCheck(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), work / "actions.log"), "")
          << entry.path().filename();
      ++inputs;
    }
  }
  EXPECT_GE(inputs, 3);
}

}  // namespace
