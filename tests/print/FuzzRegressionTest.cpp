// Inputs the template fuzzer once broke the parser with, run through the fuzzer's own body.
#include <gtest/gtest.h>

#include "fuzz/print/KymLayoutFuzzBody.h"
#include "tests/common/TempFolder.h"

namespace {

TEST(KymTemplateFuzzRegressions, KeepEveryPromiseOfTheParser) {
  const auto folder = std::filesystem::path(VYR_TEST_DATA_DIR) / "print" / "fuzz-regressions" / "kym_template";
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = ReadBytes(entry.path());
    EXPECT_EQ(KymLayoutFuzzCheck(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename();
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}

}  // namespace
