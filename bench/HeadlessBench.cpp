// The headless commands as a script meets them: `vyr --check` of one document as a whole
// process (exec to exit) against a process that only starts QCoreApplication, and ten
// thousand documents checked by one `vyr --check` process. The program runs from a program
// folder of the benchmark's own with a real-size ED807 directory imported, so the check
// loads the compiled index as a user's program does. VYR_BENCH_PROGRAM names another build's
// vyr to measure instead (an earlier one, for a figure before a change).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "BankDirectoryFiles.h"
#include "CheckCommand.h"
#include "FileAccess.h"
#include "RealSizeEd807.h"
#include "SupportLibrary.h"

extern char** environ;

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
  std::vector<std::string> environment;

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "vyr-headless-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    program = folder / "program";
    fs::create_directories(program);
    vyr = program / "vyr";
    const char* other = std::getenv("VYR_BENCH_PROGRAM");
    const fs::path built = other != nullptr && *other != '\0' ? fs::path(other) : fs::path(VYR_PROGRAM_DIR) / "vyr";
    // The executable and the modules beside it.
    for (const auto& entry : fs::directory_iterator(built.parent_path()))
      if (entry.path() == built || entry.path().extension() == ".so")
        fs::copy_file(entry.path(), program / entry.path().filename());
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
    // The user's own files are not touched: home and profile in the fixture's folder.
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      if (entry.rfind("VYR_HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) environment.push_back(entry);
    }
    environment.push_back("VYR_HOME=" + (folder / "home").string());
    environment.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs the program to its end, its output to /dev/null; the milliseconds from the spawn to
// the exit, and the exit code in `code`.
double RunMilliseconds(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                       int& code) {
  std::vector<char*> argv, envp;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int status = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  if (spawned == 0) waitpid(child, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  code = spawned != 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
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
      int code = 0;
      floorRounds.push_back(RunMilliseconds(floor, fixture.environment, code));
      if (code != 0) {
        state.SkipWithError("the QCoreApplication floor did not run");
        return;
      }
      ourRounds.push_back(RunMilliseconds(ours, fixture.environment, code));
      if (code != kExitCorrect && code != kExitFaults) {
        state.SkipWithError("vyr --check could not check the sample");
        return;
      }
    }
  }
  const double oursMs = Median(ourRounds), floorMs = Median(floorRounds);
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
      int code = 0;
      rounds.push_back(RunMilliseconds(arguments, fixture.environment, code));
      if (code != kExitCorrect && code != kExitFaults) {
        state.SkipWithError("vyr --check could not check the documents");
        return;
      }
    }
  }
  const double ms = Median(rounds);
  state.counters["process_ms"] = ms;
  state.counters["documents_per_s"] = kManyDocuments / (ms / 1000.0);
  state.counters["goal"] = 10000;
}
BENCHMARK(BM_CheckTenThousandDocumentsInOneProcess)->Unit(benchmark::kSecond)->Iterations(1);

// The same documents through the check command's function in this process: what the process
// adds is the difference.
void BM_CheckTenThousandDocumentsInProcess(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  SetProgramDirectory(fixture.program);
  setenv("VYR_HOME", (fixture.folder / "home").c_str(), 1);
  std::vector<double> rounds;
  for (auto _ : state) {
    std::ostringstream out, errors;
    const auto start = std::chrono::steady_clock::now();
    const int code = RunCheckCommand(fixture.documents, out, errors);
    rounds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (code == kExitUnusableInput) state.SkipWithError("the documents could not be checked");
  }
  const double ms = Median(rounds);
  state.counters["check_ms"] = ms;
  state.counters["documents_per_s"] = kManyDocuments / (ms / 1000.0);
  state.counters["goal"] = 10000;
}
BENCHMARK(BM_CheckTenThousandDocumentsInProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
