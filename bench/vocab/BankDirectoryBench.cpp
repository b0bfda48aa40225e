// Loading and searching the bank directory at the size of a full directory (100,000 banks),
// and the same file read by python3-dbfread for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "vocab/BankDirectory.h"
#include "tools/BankDirectoryWriter.h"
#include "vocab/BankIndex.h"
#include "bench/common/ProcessTiming.h"

namespace {

constexpr std::size_t kBanks = 100000;
constexpr std::uint32_t kSeed = 20261219;

struct Directory {
  std::filesystem::path folder;
  std::filesystem::path file;
  std::vector<std::string> biks;

  Directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyr-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    file = folder / "bnkseek.dbf";
    const auto banks = SyntheticBanks(kBanks, kSeed);
    if (!WriteBytes(file, *BuildBankDirectory(banks))) std::abort();
    for (const auto& bank : banks) biks.push_back(bank.bik);
  }
  ~Directory() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const Directory& TheDirectory() {
  static const Directory directory;
  return directory;
}

double LoadMilliseconds(const std::filesystem::path& file) {
  const auto start = std::chrono::steady_clock::now();
  BankIndex index;
  benchmark::DoNotOptimize(ImportBankDirectory(file, index));
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_LoadBankDirectory(benchmark::State& state) {
  const Directory& directory = TheDirectory();
  std::size_t memory = 0, texts = 0, records = 0;
  for (auto _ : state) {
    BankIndex index;
    ImportBankDirectory(directory.file, index);
    memory = index.MemoryBytes();
    texts = index.TextBytes();
    records = index.RecordCount();
  }
  state.counters["records"] = static_cast<double>(records);
  state.counters["index_bytes"] = static_cast<double>(memory);
  state.counters["text_bytes"] = static_cast<double>(texts);
  state.counters["bytes_per_text_byte"] = static_cast<double>(memory) / static_cast<double>(texts);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(directory.file)) / 1e6;
}
BENCHMARK(BM_LoadBankDirectory)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FindByBik(benchmark::State& state) {
  const Directory& directory = TheDirectory();
  BankIndex index;
  ImportBankDirectory(directory.file, index);
  std::mt19937 random(kSeed);
  std::vector<std::string> queries(4096);
  for (auto& query : queries)
    query = directory.biks[std::uniform_int_distribution<std::size_t>(0, directory.biks.size() - 1)(random)];
  std::vector<std::string> accounts, texts;
  std::size_t next = 0, found = 0;
  for (auto _ : state) {
    found += index.FindByBik(queries[next], accounts, texts);
    next = (next + 1) % queries.size();
  }
  if (found != state.iterations()) state.SkipWithError("a BIK of the directory was not found");
}
BENCHMARK(BM_FindByBik)->Unit(benchmark::kNanosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Our load against python3-dbfread reading the same file into records, medians of both.
void BM_LoadAgainstDbfread(benchmark::State& state) {
  const Directory& directory = TheDirectory();
  const std::string command = std::string("/usr/bin/python3 ") + VYR_SOURCE_DIR +
                              "/tools/dbfread_load.py " + directory.file.string() + " 3";
  double python = 0, ours = 0;
  for (auto _ : state) {
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    char line[128] = {};
    if (!pipe || !std::fgets(line, sizeof line, pipe.get()) || std::sscanf(line, "%lf", &python) != 1) {
      state.SkipWithError("python3-dbfread did not run (/usr/bin/python3 with python3-dbfread)");
      return;
    }
    std::vector<double> loads;
    for (int i = 0; i < 9; ++i) loads.push_back(LoadMilliseconds(directory.file));
    ours = Median(loads);
  }
  state.counters["dbfread_median_ms"] = python;
  state.counters["ours_median_ms"] = ours;
  state.counters["times_faster"] = python / ours;
}
BENCHMARK(BM_LoadAgainstDbfread)->Unit(benchmark::kSecond)->Iterations(1);

// The whole load in a fresh process, as at the program's start, against the C floor that
// maps the same file and trims the seven fields used: rounds of both in turn (the machine's
// load moves both alike), medians of the rounds.
void BM_FreshProcessLoadAgainstCFloor(benchmark::State& state) {
  const Directory& directory = TheDirectory();
  constexpr int kRounds = 21;
  constexpr double kGoal = 3.0;
  std::vector<double> ours, floor;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const ProcessRun load = RunProcess({VYR_DIRECTORY_LOAD, directory.file.string()});
      const ProcessRun bare = RunProcess({VYR_DBF_FLOOR, directory.file.string()});
      if (!load.ok || std::stoul(load.output) != kBanks || !bare.ok || std::stoul(bare.output) != kBanks) {
        state.SkipWithError("a load did not read every bank");
        return;
      }
      ours.push_back(load.ms);
      floor.push_back(bare.ms);
    }
  }
  state.counters["ours_ms"] = MedianOf(ours);
  state.counters["c_floor_ms"] = MedianOf(floor);
  state.counters["ratio"] = MedianOf(ours) / MedianOf(floor);
  state.counters["goal"] = kGoal;
}
BENCHMARK(BM_FreshProcessLoadAgainstCFloor)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
