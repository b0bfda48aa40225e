// Inputs the exchange-file fuzzer started from or found: each keeps the reader's promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/exchange/ExchangeReaderFuzzBody.h"
#include "tests/common/TempFolder.h"

namespace {

TEST(ExchangeReaderFuzzRegressions, EveryInputKeepsThePromises) {
  int inputs = 0;
  for (const char* folder : {"fuzz-regressions/exchange_reader", "samples"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VYR_TEST_DATA_DIR) / "exchange" / folder)) {
      const std::string bytes = ReadBytes(entry.path());
      EXPECT_EQ(ExchangeReaderFuzzCheck(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
          << entry.path().filename();
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 6);
}

}  // namespace
