// The headless commands as a script meets them: `vyr --check` of one document as a whole
// process (exec to exit) against a process that only starts QCoreApplication, and ten
// thousand documents checked by one `vyr --check` process. The program runs from a program
// folder of the benchmark's own with a real-size ED807 directory imported, so the check
// loads the compiled index as a user's program does. VYR_BENCH_PROGRAM names another build's
// vyr to measure instead (an earlier one, for a figure before a change).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "vocab/BankDirectoryFiles.h"
#include "program/CheckCommand.h"
#include "program/ProgramCommandLine.h"
#include "vocab/BankDirectory.h"
#include "forms/CheckSources.h"
#include "forms/SingleTaxPayment.h"
#include "core/FileAccess.h"
#include "bench/common/ProcessTiming.h"
#include "tests/common/RealSizeEd807.h"
#include "core/DataPlaces.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDirectoryEntries = 1428;  // a full ED807 file
constexpr int kManyDocuments = 10000;

std::string ReadFile(const fs::path& file) {
  std::error_code error;
  auto bytes = ReadWholeFile(file, error);
  if (!bytes) std::abort();
  return *bytes;
}

struct Fixture {
  fs::path folder, program, vyr, sample;
  std::vector<fs::path> documents;

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "vyr-headless-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    program = folder / "program";
    vyr = CopyProgramInto(program, fs::path(VYR_PROGRAM_DIR) / "vyr");
    const std::string xml = RealSizeEd807(
        ReadFile(fs::path(VYR_SOURCE_DIR) / "tests/vocab/ed807/20260417_ED807_first40.xml"), kDirectoryEntries);
    if (ReplaceFileContents(folder / "ed807.xml", xml)) std::abort();
    if (!ImportBankDirectoryFile(folder / "ed807.xml", program / "banks").imported) std::abort();
    fs::create_directories(folder / "home");
    sample = fs::path(VYR_SOURCE_DIR) / "resources/samples/payment-order.kyd";
    // Ten thousand documents: the sample under its own numbers.
    const std::string bytes = ReadFile(sample);
    fs::create_directories(folder / "many");
    for (int i = 0; i < kManyDocuments; ++i) {
      std::string document = bytes;
      const std::size_t number = document.find("NDOC\t");
      if (number != std::string::npos) document.insert(number + 5, std::to_string(i));
      documents.push_back(folder / "many" / (std::to_string(i) + ".kyd"));
      if (ReplaceFileContents(documents.back(), document)) std::abort();
    }
    // The user's own files are not touched: home and profile in the fixture's folder, for the
    // programs started and for the check in this process.
    setenv("VYR_HOME", (folder / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

const Fixture& TheFixture() {
  static const Fixture fixture;
  return fixture;
}

// One document checked by a fresh process against the floor, a fresh process that starts
// QCoreApplication and ends: rounds of both in turn (the machine's load moves both alike),
// medians of the rounds.
void BM_CheckProcessAgainstQCoreApplication(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  const std::vector<std::string> ours = {fixture.vyr.string(), "--check", fixture.sample.string()};
  const std::vector<std::string> floor = {QCOREAPPLICATION_FLOOR};
  std::vector<double> ourRounds, floorRounds;
  for (auto _ : state) {
    for (int round = 0; round < 41; ++round) {
      const ProcessRun bare = RunProcess(floor);
      if (!bare.ok) {
        state.SkipWithError("the QCoreApplication floor did not run");
        return;
      }
      floorRounds.push_back(bare.ms);
      const ProcessRun check = RunProcess(ours);
      if (check.exitCode != kExitCorrect && check.exitCode != kExitFaults) {
        state.SkipWithError("vyr --check could not check the sample");
        return;
      }
      ourRounds.push_back(check.ms);
    }
  }
  const double oursMs = MedianOf(ourRounds), floorMs = MedianOf(floorRounds);
  state.counters["ours_ms"] = oursMs;
  state.counters["qcoreapplication_ms"] = floorMs;
  state.counters["ratio"] = oursMs / floorMs;
  state.counters["goal"] = 2;
}
BENCHMARK(BM_CheckProcessAgainstQCoreApplication)->Unit(benchmark::kSecond)->Iterations(1);

// Ten thousand documents on one command line, one process: documents per second, exec to exit.
void BM_CheckTenThousandDocumentsInOneProcess(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  std::vector<std::string> arguments = {fixture.vyr.string(), "--check"};
  for (const fs::path& document : fixture.documents) arguments.push_back(document.string());
  std::vector<double> rounds;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      const ProcessRun check = RunProcess(arguments);
      if (check.exitCode != kExitCorrect && check.exitCode != kExitFaults) {
        state.SkipWithError("vyr --check could not check the documents");
        return;
      }
      rounds.push_back(check.ms);
    }
  }
  const double ms = MedianOf(rounds);
  state.counters["process_ms"] = ms;
  state.counters["documents_per_s"] = kManyDocuments / (ms / 1000.0);
  state.counters["goal"] = 10000;
}
BENCHMARK(BM_CheckTenThousandDocumentsInOneProcess)->Unit(benchmark::kSecond)->Iterations(1);

// The same documents through the check command's function in this process: what the process
// adds is the difference.
void BM_CheckTenThousandDocumentsInProcess(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  const DataPlaces places(fixture.program);
  // Loaded once, as the command does for all its documents.
  const BankDirectory directory = LoadProgramBankDirectory(places);
  const auto rules = ReadProgramSingleTaxPaymentRules(places);
  std::vector<double> rounds;
  for (auto _ : state) {
    std::ostringstream out, errors;
    const auto start = std::chrono::steady_clock::now();
    const int code = RunCheckCommand(fixture.documents, {directory, rules ? &*rules : nullptr}, out, errors);
    rounds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (code == kExitUnusableInput) state.SkipWithError("the documents could not be checked");
  }
  const double ms = MedianOf(rounds);
  state.counters["check_ms"] = ms;
  state.counters["documents_per_s"] = kManyDocuments / (ms / 1000.0);
  state.counters["goal"] = 10000;
}
BENCHMARK(BM_CheckTenThousandDocumentsInProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
