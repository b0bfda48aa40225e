// The import of a bank's exchange file into a folder of documents is linear in its own size
// whatever the folder holds: 200 orders into an empty folder and into one of 20,000 files,
// and 4,000 orders of one number and date against 4,000 of distinct ones. Each pair prints
// both times, their ratio and the goal (at most 1.3).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/CodePage.h"
#include "exchange/ExchangeFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr double kGoal = 1.3;

// `count` payment orders, all numbered 1 or numbered in turn.
std::string OrdersText(int count, bool oneNumber) {
  std::string text("1CClientBankExchange\r\nВерсияФормата=1.03\r\nКодировка=Windows\r\n"_w);
  for (int i = 1; i <= count; ++i) {
    text += "СекцияДокумент=Платежное поручение\r\nНомер="_w;
    text += std::to_string(oneNumber ? 1 : i);
    text += "\r\nДата=05.12.2026\r\nСумма=100.00\r\nПолучатель1=ООО Лютик\r\nНазначениеПлатежа=Оплата\r\n"
            "КонецДокумента\r\n"_w;
  }
  return text + std::string("КонецФайла\r\n"_w);
}

fs::path Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

class Scratch {
 public:
  Scratch() : path_(fs::temp_directory_path() / ("vyr-import-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Milliseconds of one import of `file` into `folder`; the documents it wrote are removed after.
double ImportMilliseconds(const fs::path& file, const fs::path& folder, std::size_t expected, benchmark::State& state) {
  const auto start = std::chrono::steady_clock::now();
  const ImportOutcome outcome = ImportExchangeFile(file, folder, "22");
  const auto end = std::chrono::steady_clock::now();
  if (outcome.written.size() != expected) state.SkipWithError("not every order was imported");
  for (const fs::path& written : outcome.written) fs::remove(written);
  return std::chrono::duration<double, std::milli>(end - start).count();
}

void Report(benchmark::State& state, double ours, double base, std::string_view oursName, std::string_view baseName) {
  state.counters[std::string(oursName) + "_ms"] = ours / static_cast<double>(state.iterations());
  state.counters[std::string(baseName) + "_ms"] = base / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours / base;
  state.counters["goal"] = kGoal;
}

void ImportIntoAFullFolder(benchmark::State& state) {
  Scratch scratch;
  const fs::path file = Write(scratch.Path() / "in.txt", OrdersText(200, false));
  const fs::path empty = scratch.Path() / "empty", full = scratch.Path() / "full";
  fs::create_directories(empty);
  fs::create_directories(full);
  for (int i = 0; i < 20000; ++i) std::ofstream(full / ("old-" + std::to_string(i) + ".kyd")) << "ID\t0401060\n";
  double fullMs = 0, emptyMs = 0;
  for (auto _ : state) {
    fullMs += ImportMilliseconds(file, full, 200, state);
    emptyMs += ImportMilliseconds(file, empty, 200, state);
  }
  Report(state, fullMs, emptyMs, "full_folder", "empty_folder");
}
BENCHMARK(ImportIntoAFullFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void ImportOrdersOfOneName(benchmark::State& state) {
  Scratch scratch;
  const fs::path same = Write(scratch.Path() / "same.txt", OrdersText(4000, true));
  const fs::path distinct = Write(scratch.Path() / "distinct.txt", OrdersText(4000, false));
  double sameMs = 0, distinctMs = 0;
  for (auto _ : state) {
    sameMs += ImportMilliseconds(same, scratch.Path() / "same", 4000, state);
    distinctMs += ImportMilliseconds(distinct, scratch.Path() / "distinct", 4000, state);
  }
  Report(state, sameMs, distinctMs, "one_name", "distinct_names");
}
BENCHMARK(ImportOrdersOfOneName)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
