#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/vocab/BankDirectoryFuzzBody.h"
#include "fuzz/vocab/DbfReaderFuzzBody.h"
#include "tests/vocab/TempFolder.h"
#include "fuzz/vocab/VocabularyReaderFuzzBody.h"

namespace {

// Inputs that once broke a reader (tests/vocab/fuzz-regressions/<fuzzer>/) and the fuzzers'
// seeds go through the fuzzers' own bodies, which abort on a broken promise.
int RunEveryInput(const std::string& fuzzer, void (*body)(const std::uint8_t*, std::size_t)) {
  const std::filesystem::path root(VYR_TEST_DATA_DIR);
  int inputs = 0;
  for (const auto& folder : {root / "vocab" / "fuzz-regressions" / fuzzer, root / ".." / "fuzz" / "seeds" / fuzzer}) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string bytes = TempFolder::Read(entry.path());
      SCOPED_TRACE(entry.path().string());
      body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++inputs;
    }
  }
  return inputs;
}

TEST(FuzzRegressions, DbfReaderSurvivesEveryKeptInput) {
  EXPECT_GT(RunEveryInput("dbf_reader", DbfReaderFuzzBody), 0);
}

TEST(FuzzRegressions, VocabularyReaderSurvivesEveryKeptInput) {
  EXPECT_GT(RunEveryInput("vocabulary_reader", VocabularyReaderFuzzBody), 0);
}

TEST(FuzzRegressions, BankDirectoryFileSurvivesEveryKeptInput) {
  EXPECT_GT(RunEveryInput("bank_directory_file", BankDirectoryFileFuzzBody), 0);
}

TEST(FuzzRegressions, CompiledBankDirectorySurvivesEveryKeptInput) {
  EXPECT_GT(RunEveryInput("compiled_bank_directory", CompiledBankDirectoryFuzzBody), 0);
}

}  // namespace
