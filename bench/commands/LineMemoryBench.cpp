// Peak memory of the commands that read their files line by line, as whole processes (exec
// to exit, the peak resident set the kernel reports): `vyr --reindex` over an action log
// with a line of 1 GiB among its entries, and `vyr --import-statement` of a statement of a
// million operations (some 150 MB), and `vyr --import-1c` of an exchange file of 180 MB. The
// goal of each: below twice its longest line plus a
// fixed budget of 64 MB. The program runs from a program folder of the benchmark's own;
// VYR_BENCH_PROGRAM names another build's vyr to measure instead (an earlier one, for a
// figure before a change).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/ProcessTiming.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kBudgetMb = 64;
constexpr std::size_t kGiantLine = std::size_t{1} << 30;
constexpr int kOperations = 1'000'000;

// Writes `count` bytes of `c` and a line feed, a megabyte at a time.
void AppendLine(int fd, std::size_t count, char c) {
  const std::string block(std::size_t{1} << 20, c);
  for (std::size_t left = count; left > 0;) {
    const std::size_t part = std::min(left, block.size());
    if (::write(fd, block.data(), part) != static_cast<ssize_t>(part)) std::abort();
    left -= part;
  }
  if (::write(fd, "\n", 1) != 1) std::abort();
}

void AppendText(int fd, const std::string& text) {
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
}

struct Fixture {
  fs::path folder, program, vyr;

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "vyr-line-memory-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    program = folder / "program";
    vyr = CopyProgramInto(program, fs::path(VYR_PROGRAM_DIR) / "vyr");
    fs::create_directories(folder / "home");
    setenv("VYR_HOME", (folder / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void Report(benchmark::State& state, double peakMb, double baselineMb, double lineMb) {
  state.counters["peak_mb"] = peakMb;
  state.counters["baseline_mb"] = baselineMb;  // the same command over a small input
  state.counters["largest_line_mb"] = lineMb;
  state.counters["budget_mb"] = kBudgetMb;
  state.counters["goal_mb"] = 2 * lineMb + kBudgetMb;
  state.counters["peak_per_line"] = peakMb / lineMb;
  state.counters["within_goal"] = peakMb < 2 * lineMb + kBudgetMb ? 1 : 0;
}

// An action log of two entries around a line of 1 GiB (a damaged log: a crash while a block of
// the disk was written), rebuilt by `vyr --reindex`.
void BM_ReindexOverAnActionLogWithALineOf1GiB(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const fs::path journal = fixture.program / "journal";
  const std::string entry = "2026-12-19T08:03:39Z\tsaved\t0401060\t1\t19.12.2026\t" + (fixture.folder / "a.kyd").string() + "\t\n";
  fs::create_directories(journal);
  double baseline = 0, peak = 0;
  for (auto _ : state) {
    fs::remove_all(journal);
    fs::create_directories(journal);
    {
      const int fd = ::open((journal / "actions.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      AppendText(fd, entry + entry);
      ::close(fd);
    }
    baseline = RunMeasured({fixture.vyr.string(), "--reindex"}).peakMb;
    {
      const int fd = ::open((journal / "actions.log").c_str(), O_WRONLY | O_APPEND);
      AppendLine(fd, kGiantLine, 'x');
      AppendText(fd, entry);
      ::close(fd);
    }
    const MeasuredRun run = RunMeasured({fixture.vyr.string(), "--reindex"});
    if (run.exitCode != 0) {
      state.SkipWithError("vyr --reindex failed");
      return;
    }
    peak = run.peakMb;
  }
  fs::remove_all(journal);
  Report(state, peak, baseline, static_cast<double>(kGiantLine) / (1 << 20));
}
BENCHMARK(BM_ReindexOverAnActionLogWithALineOf1GiB)->Unit(benchmark::kSecond)->Iterations(1);

// A statement of one account with a million debits, none of them the journal's, loaded by
// `vyr --import-statement`; the baseline is a statement of ten.
void BM_StatementOfAMillionOperations(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const auto write = [&fixture](const fs::path& file, int operations) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Windows-1251, as a bank client writes it.
    AppendText(fd, "1CClientBankExchange\r\n\xC2\xE5\xF0\xF1\xE8\xFF\xD4\xEE\xF0\xEC\xE0\xF2\xE0=1.03\r\n");
    const std::string total = std::to_string(static_cast<long long>(operations) * 100) + ".00";
    AppendText(fd, "\xD1\xE5\xEA\xF6\xE8\xFF\xD0\xE0\xF1\xF7\xD1\xF7\xE5\xF2\r\n"  // СекцияРасчСчет
                   "\xD0\xE0\xF1\xF7\xD1\xF7\xE5\xF2=40702810400000004583\r\n"     // РасчСчет
                   "\xC4\xE0\xF2\xE0\xCD\xE0\xF7\xE0\xEB\xE0=01.01.2026\r\n"       // ДатаНачала
                   "\xC4\xE0\xF2\xE0\xCA\xEE\xED\xF6\xE0=31.12.2026\r\n"           // ДатаКонца
                   "\xCD\xE0\xF7\xE0\xEB\xFC\xED\xFB\xE9\xCE\xF1\xF2\xE0\xF2\xEE\xEA=" + total + "\r\n"  // НачальныйОстаток
                   "\xC2\xF1\xE5\xE3\xEE\xCF\xEE\xF1\xF2\xF3\xEF\xE8\xEB\xEE=0.00\r\n"   // ВсегоПоступило
                   "\xC2\xF1\xE5\xE3\xEE\xD1\xEF\xE8\xF1\xE0\xED\xEE=" + total + "\r\n"  // ВсегоСписано
                   "\xCA\xEE\xED\xE5\xF7\xED\xFB\xE9\xCE\xF1\xF2\xE0\xF2\xEE\xEA=0.00\r\n"  // КонечныйОстаток
                   "\xCA\xEE\xED\xE5\xF6\xD0\xE0\xF1\xF7\xD1\xF7\xE5\xF2\r\n");  // КонецРасчСчет
    std::string block;
    for (int i = 1; i <= operations; ++i) {
      block += "\xD1\xE5\xEA\xF6\xE8\xFF\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2=\xCF\xEB\xE0\xF2\xE5\xE6\xED\xEE\xE5 "
               "\xEF\xEE\xF0\xF3\xF7\xE5\xED\xE8\xE5\r\n";  // СекцияДокумент=Платежное поручение
      block += "\xCD\xEE\xEC\xE5\xF0=" + std::to_string(i) + "\r\n";  // Номер
      block += "\xC4\xE0\xF2\xE0=20.08.2026\r\n\xD1\xF3\xEC\xEC\xE0=100.00\r\n";  // Дата, Сумма
      block += "\xCF\xEB\xE0\xF2\xE5\xEB\xFC\xF9\xE8\xEA\xD1\xF7\xE5\xF2=40702810400000004583\r\n";  // ПлательщикСчет
      block += "\xC4\xE0\xF2\xE0\xD1\xEF\xE8\xF1\xE0\xED\xEE=21.08.2026\r\n";  // ДатаСписано
      block += "\xCA\xEE\xED\xE5\xF6\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0\r\n";  // КонецДокумента
      if (block.size() > (1 << 20)) {
        AppendText(fd, block);
        block.clear();
      }
    }
    AppendText(fd, block + "\xCA\xEE\xED\xE5\xF6\xD4\xE0\xE9\xEB\xE0\r\n");  // КонецФайла
    ::close(fd);
  };
  const fs::path small = fixture.folder / "small.txt", large = fixture.folder / "large.txt";
  write(small, 10);
  write(large, kOperations);
  double baseline = 0, peak = 0;
  for (auto _ : state) {
    baseline = RunMeasured({fixture.vyr.string(), "--import-statement", small.string()}).peakMb;
    const MeasuredRun run = RunMeasured({fixture.vyr.string(), "--import-statement", large.string()});
    if (run.exitCode != 0) {
      state.SkipWithError("vyr --import-statement failed");
      return;
    }
    peak = run.peakMb;
  }
  state.counters["file_mb"] = static_cast<double>(fs::file_size(large)) / (1 << 20);
  // The longest line of the statement: «СекцияДокумент=Платежное поручение».
  Report(state, peak, baseline, 36.0 / (1 << 20));
  fs::remove(large);
}
BENCHMARK(BM_StatementOfAMillionOperations)->Unit(benchmark::kSecond)->Iterations(1);

// An exchange file of 2,000 payment orders, each with a line of 90 KB under a key the format
// does not know (some 180 MB), imported by `vyr --import-1c`; the baseline is a file of ten.
void BM_ImportOfAnExchangeFileOf180MB(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  constexpr std::size_t kLongLine = 90 * 1024;
  const auto write = [&fixture](const fs::path& file, int documents) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Windows-1251: «1CClientBankExchange», «ВерсияФормата=1.03», «Документ=Платежное поручение».
    AppendText(fd, "1CClientBankExchange\r\n\xC2\xE5\xF0\xF1\xE8\xFF\xD4\xEE\xF0\xEC\xE0\xF2\xE0=1.03\r\n");
    const std::string longLine = "\xCF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5=" + std::string(kLongLine, 'x') + "\r\n";
    for (int i = 1; i <= documents; ++i) {
      std::string document =
          "\xD1\xE5\xEA\xF6\xE8\xFF\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2=\xCF\xEB\xE0\xF2\xE5\xE6\xED\xEE\xE5 "
          "\xEF\xEE\xF0\xF3\xF7\xE5\xED\xE8\xE5\r\n";  // СекцияДокумент=Платежное поручение
      document += "\xCD\xEE\xEC\xE5\xF0=" + std::to_string(i) + "\r\n";                        // Номер
      document += "\xC4\xE0\xF2\xE0=05.12.2026\r\n\xD1\xF3\xEC\xEC\xE0=1200.50\r\n";      // Дата, Сумма
      document += longLine;  // Примечание=xxx…: a key the format does not know
      document += "\xCA\xEE\xED\xE5\xF6\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0\r\n";  // КонецДокумента
      AppendText(fd, document);
    }
    AppendText(fd, "\xCA\xEE\xED\xE5\xF6\xD4\xE0\xE9\xEB\xE0\r\n");  // КонецФайла
    ::close(fd);
  };
  const fs::path small = fixture.folder / "small-1c.txt", large = fixture.folder / "large-1c.txt";
  write(small, 10);
  write(large, 2000);
  double baseline = 0, peak = 0;
  for (auto _ : state) {
    fs::remove_all(fixture.folder / "imported");
    baseline = RunMeasured({fixture.vyr.string(), "--import-1c", small.string(), "--to", (fixture.folder / "imported").string()}).peakMb;
    fs::remove_all(fixture.folder / "imported");
    const MeasuredRun run =
        RunMeasured({fixture.vyr.string(), "--import-1c", large.string(), "--to", (fixture.folder / "imported").string()});
    if (run.exitCode != 0) {
      state.SkipWithError("vyr --import-1c failed");
      return;
    }
    peak = run.peakMb;
  }
  state.counters["file_mb"] = static_cast<double>(fs::file_size(large)) / (1 << 20);
  Report(state, peak, baseline, static_cast<double>(kLongLine + 12) / (1 << 20));
  fs::remove(large);
  fs::remove_all(fixture.folder / "imported");
}
BENCHMARK(BM_ImportOfAnExchangeFileOf180MB)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
