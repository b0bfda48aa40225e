// The commands a user waits for, as whole processes on warm data, each against a Python program
// doing the same work with the same durability in the same run (tools/*_peer.py):
//   `vyr --import-1c` of an exchange file of N payment orders into an empty folder (the peer
//   writes one document file a document, syncs the file system once per 1,000 and then logs and
//   indexes the block: one fsync of the log, one SQLite transaction);
//   `vyr --export-1c` of those N document files into one exchange file (each document checked;
//   the peer reads and writes them, one fsync);
//   `vyr --import-statement` of a statement of N debits, every one an order of the journal,
//   matched and marked executed (the peer marks its SQLite rows in one transaction, the log
//   fsynced per 1,000).
// N is 1,000, 10,000 and 100,000; the statement runs before the export, whose command line of
// 100,000 names raises this process's peak, and so the floor of its children's. Counters: seconds (medians of the runs), documents a second,
// the ratio to the peer, the ratio of the 100,000 run to the 10,000 one (linearity: at most 11
// is the goal) and the peak memory (the kernel's peak resident set of the process).
// The program runs from a program folder of the benchmark's own with a home and a profile of
// its own; VYR_BENCH_PROGRAM names another build's vyr to measure instead.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/common/ProcessTiming.h"
#include "core/CodePage.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kPython = "/usr/bin/python3";

struct TimedRun : MeasuredRun {
  std::string output;  // the start of the standard output
};

// Runs a program in `folder` (the current one when empty), its standard output into `output`
// and its errors thrown away; wall time, exit code and peak resident memory.
TimedRun RunTimed(const std::vector<std::string>& arguments, const fs::path& folder, const fs::path& output) {
  TimedRun run;
  static_cast<MeasuredRun&>(run) = RunMeasured(arguments, folder, output);
  if (run.exitCode < 0) return run;
  // Only its start: an import lists every document, and what this process holds would count in
  // the peaks of the next children (a spawned child starts with its parent's peak).
  std::ifstream in(output, std::ios::binary);
  run.output.resize(64 * 1024);
  in.read(run.output.data(), static_cast<std::streamsize>(run.output.size()));
  run.output.resize(static_cast<std::size_t>(in.gcount()));
  return run;
}

// This process's own peak resident memory (VmHWM): a child spawned from it starts its peak there,
// so a child's peak below it reads as it.
double OwnPeakMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

// Today as the documents carry it: the check refuses a document older than ten days.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%d.%m.%Y", &local);
  return text;
}

// The files are written as they are made: what this process holds raises the peak the kernel
// reports for the children it spawns after.
class TextFile {
 public:
  explicit TextFile(const fs::path& file) : out_(file, std::ios::binary | std::ios::trunc) {}
  ~TextFile() {
    out_.flush();
    if (!out_) std::abort();
  }
  TextFile& operator<<(std::string_view text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return *this;
  }

 private:
  std::ofstream out_;
};

std::string Kopecks(long long kopecks) {
  const std::string cents = std::to_string(100 + kopecks % 100).substr(1);
  return std::to_string(kopecks / 100) + "." + cents;
}

constexpr const char* kPayerAccount = "40702810938260104967";

// The sum of order i in kopecks: every order its own, so that a match needs the right one.
long long SumOf(int i) { return 100'000 + i; }

// An exchange file of `count` payment orders numbered 1..count, dated today, that the check
// passes: real check digits of the INNs, KPPs and account keys with the BIKs.
void WriteExchangeFile(const fs::path& file, int count, const std::string& date) {
  TextFile text(file);
  text << "1CClientBankExchange\r\nВерсияФормата=1.03\r\nКодировка=Windows\r\n"_w;
  for (int i = 1; i <= count; ++i) {
    text << "СекцияДокумент=Платежное поручение\r\nНомер="_w << std::to_string(i) << "\r\n"
         << "Дата="_w << date << "\r\n" << "Сумма="_w << Kopecks(SumOf(i)) << "\r\n";
    text << "ПлательщикИНН=7707083893\r\nПлательщикКПП=773601001\r\nПлательщик1=ООО «Ромашка»\r\n"
            "ПлательщикСчет=40702810938260104967\r\nПлательщикБанк1=ПАО СБЕРБАНК\r\nПлательщикБанк2=г. Москва\r\n"
            "ПлательщикБИК=044525225\r\nПлательщикКорсчет=30101810400000000225\r\n"
            "ПолучательИНН=7727406020\r\nПолучательКПП=770801001\r\nПолучатель1=ООО «Лютик»\r\n"
            "ПолучательСчет=40702810200000012345\r\nПолучательБанк1=ПАО СБЕРБАНК\r\nПолучательБанк2=г. Москва\r\n"
            "ПолучательБИК=044525225\r\nПолучательКорсчет=30101810400000000225\r\n"
            "ВидОплаты=01\r\nКод=0\r\nОчередность=5\r\nНазначениеПлатежа=Оплата по договору 7 НДС не облагается\r\n"
            "КонецДокумента\r\n"_w;
  }
  text << "КонецФайла\r\n"_w;
}

// A statement of the payer's account for today with `count` debits, the orders of the file above.
void WriteStatement(const fs::path& file, int count, const std::string& date) {
  long long total = 0;
  for (int i = 1; i <= count; ++i) total += SumOf(i);
  TextFile text(file);
  text << "1CClientBankExchange\r\nВерсияФормата=1.03\r\nКодировка=Windows\r\n"_w;
  text << "СекцияРасчСчет\r\nРасчСчет="_w << kPayerAccount << "\r\n";
  text << "ДатаНачала="_w << date << "\r\n" << "ДатаКонца="_w << date << "\r\n";
  text << "НачальныйОстаток="_w << Kopecks(total) << "\r\n" << "ВсегоПоступило=0.00\r\n"_w;
  text << "ВсегоСписано="_w << Kopecks(total) << "\r\n" << "КонечныйОстаток=0.00\r\nКонецРасчСчет\r\n"_w;
  for (int i = 1; i <= count; ++i) {
    text << "СекцияДокумент=Платежное поручение\r\nНомер="_w << std::to_string(i) << "\r\n";
    text << "Дата="_w << date << "\r\n" << "Сумма="_w << Kopecks(SumOf(i)) << "\r\n";
    text << "ПлательщикСчет="_w << kPayerAccount << "\r\n";
    text << "ПолучательСчет=40702810200000012345\r\nДатаСписано="_w << date << "\r\n" << "КонецДокумента\r\n"_w;
  }
  text << "КонецФайла\r\n"_w;
}

void CopyFolder(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

struct Fixture {
  fs::path folder, program, vyr, journal, tools;
  std::string date = Today();
  std::map<int, bool> prepared;

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "vyr-whole-command-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    program = folder / "program";
    vyr = CopyProgramInto(program, fs::path(VYR_PROGRAM_DIR) / "vyr");
    journal = program / "journal";
    tools = fs::path(VYR_SOURCE_DIR) / "tools";
    fs::create_directories(folder / "home");
    setenv("VYR_HOME", (folder / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // The export names 100,000 files on its command line: the kernel takes arguments up to a
    // quarter of the stack limit, so the children get a stack limit of 256 MB.
    rlimit stack{};
    getrlimit(RLIMIT_STACK, &stack);
    if (stack.rlim_cur != RLIM_INFINITY && stack.rlim_cur < (rlim_t{256} << 20)) {
      stack.rlim_cur = stack.rlim_max == RLIM_INFINITY ? rlim_t{256} << 20 : std::min(stack.rlim_max, rlim_t{256} << 20);
      setrlimit(RLIMIT_STACK, &stack);
    }
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  fs::path Exchange(int n) const { return folder / ("orders-" + std::to_string(n) + ".txt"); }
  fs::path Statement(int n) const { return folder / ("statement-" + std::to_string(n) + ".txt"); }
  // The documents of an import by the program, and its journal just after it; the same of the peer.
  fs::path Documents(int n) const { return folder / ("documents-" + std::to_string(n)); }
  fs::path JournalAfterImport(int n) const { return folder / ("journal-" + std::to_string(n)); }
  fs::path PeerDocuments(int n) const { return folder / ("peer-documents-" + std::to_string(n)); }
  fs::path PeerJournalAfterImport(int n) const { return folder / ("peer-journal-" + std::to_string(n)); }
  fs::path Output() const { return folder / "output.txt"; }

  // The program's import and the peer's one, run once: the files the export and the statement
  // start from.
  bool Prepare(int n) {
    if (prepared[n]) return true;
    if (!fs::exists(Exchange(n))) WriteExchangeFile(Exchange(n), n, date);
    fs::remove_all(journal);
    fs::remove_all(Documents(n));
    if (RunTimed({vyr.string(), "--import-1c", Exchange(n).string(), "--to", Documents(n).string()}, {}, Output()).exitCode != 0)
      return false;
    // The first window rebuilds a journal the import made (it was missing): so does the setup,
    // or the statement would.
    if (RunTimed({vyr.string(), "--reindex"}, {}, Output()).exitCode != 0) return false;
    CopyFolder(journal, JournalAfterImport(n));
    fs::remove_all(PeerDocuments(n));
    fs::remove_all(PeerJournalAfterImport(n));
    if (RunTimed({kPython, (tools / "import_1c_peer.py").string(), Exchange(n).string(), PeerDocuments(n).string(),
                  PeerJournalAfterImport(n).string()},
                 {}, Output())
            .exitCode != 0)
      return false;
    prepared[n] = true;
    return true;
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// Medians of the program's runs by command and size, for the linearity of the largest size.
std::map<std::string, std::map<int, double>>& Medians() {
  static std::map<std::string, std::map<int, double>> medians;
  return medians;
}

struct Pair {
  std::vector<double> ours, peer, oursPeak, peerPeak;
  // One round: our command's run and its peer's.
  void Add(const MeasuredRun& mine, const MeasuredRun& theirs) {
    ours.push_back(mine.seconds);
    peer.push_back(theirs.seconds);
    oursPeak.push_back(mine.peakMb);
    peerPeak.push_back(theirs.peakMb);
  }
};

void Report(benchmark::State& state, const std::string& command, int n, const Pair& pair) {
  const double ours = MedianOf(pair.ours), peer = MedianOf(pair.peer);
  Medians()[command][n] = ours;
  state.counters["documents"] = n;
  state.counters["ours_s"] = ours;
  state.counters["peer_s"] = peer;
  state.counters["ratio"] = ours / peer;
  state.counters["ratio_goal"] = 1;
  state.counters["documents_per_s"] = n / ours;
  state.counters["peer_documents_per_s"] = n / peer;
  state.counters["peak_mb"] = MedianOf(pair.oursPeak);
  state.counters["peer_peak_mb"] = MedianOf(pair.peerPeak);
  state.counters["peak_floor_mb"] = OwnPeakMb();  // neither peak reads lower than this
  const auto& byN = Medians()[command];
  if (n > 10'000 && byN.count(n / 10) != 0) {
    state.counters["time_per_tenth"] = ours / byN.at(n / 10);  // 10× the work: at most 11× the time
    state.counters["linearity_goal"] = 11;
  }
}

int RunsOf(int n) { return n >= 100'000 ? 3 : 5; }

void BM_Import1c(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const int n = static_cast<int>(state.range(0));
  if (!fs::exists(fixture.Exchange(n))) WriteExchangeFile(fixture.Exchange(n), n, fixture.date);
  const fs::path ours = fixture.folder / "imported", peer = fixture.folder / "peer-imported",
                 peerJournal = fixture.folder / "peer-journal";
  Pair pair;
  for (auto _ : state) {
    for (int run = 0; run < RunsOf(n); ++run) {
      fs::remove_all(ours);
      fs::remove_all(fixture.journal);
      const TimedRun mine =
          RunTimed({fixture.vyr.string(), "--import-1c", fixture.Exchange(n).string(), "--to", ours.string()}, {}, fixture.Output());
      const auto written = std::distance(fs::directory_iterator(ours), fs::directory_iterator());
      if (mine.exitCode != 0 || written != n) {
        state.SkipWithError("vyr --import-1c failed or wrote another number of documents");
        return;
      }
      fs::remove_all(peer);
      fs::remove_all(peerJournal);
      const TimedRun theirs = RunTimed({kPython, (fixture.tools / "import_1c_peer.py").string(), fixture.Exchange(n).string(),
                                        peer.string(), peerJournal.string()},
                                       {}, fixture.Output());
      if (theirs.exitCode != 0) {
        state.SkipWithError("the Python import failed");
        return;
      }
      pair.Add(mine, theirs);
    }
  }
  fs::remove_all(ours);
  fs::remove_all(peer);
  fs::remove_all(peerJournal);
  fs::remove_all(fixture.journal);
  Report(state, "import", n, pair);
}
BENCHMARK(BM_Import1c)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ImportStatement(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const int n = static_cast<int>(state.range(0));
  if (!fixture.Prepare(n)) {
    state.SkipWithError("the import of the orders of the statement failed");
    return;
  }
  if (!fs::exists(fixture.Statement(n))) WriteStatement(fixture.Statement(n), n, fixture.date);
  const fs::path peerJournal = fixture.folder / "peer-journal";
  // Every debit is an order of the journal, marked now: one line «executed» each in the log.
  const auto executedLines = [](const fs::path& log) {
    std::ifstream in(log, std::ios::binary);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) count += line.find("\texecuted\t") != std::string::npos ? 1 : 0;
    return count;
  };
  const std::string peerExecuted = "executed " + std::to_string(n) + "\n";
  Pair pair;
  for (auto _ : state) {
    for (int run = 0; run < RunsOf(n); ++run) {
      CopyFolder(fixture.JournalAfterImport(n), fixture.journal);
      const TimedRun ours =
          RunTimed({fixture.vyr.string(), "--import-statement", fixture.Statement(n).string()}, {}, fixture.Output());
      if (ours.exitCode != 0 || executedLines(fixture.journal / "actions.log") != static_cast<std::size_t>(n)) {
        state.SkipWithError(("vyr --import-statement failed or marked another number: " + ours.output.substr(0, 300)).c_str());
        return;
      }
      CopyFolder(fixture.PeerJournalAfterImport(n), peerJournal);
      const TimedRun peer = RunTimed(
          {kPython, (fixture.tools / "statement_peer.py").string(), fixture.Statement(n).string(), peerJournal.string()}, {},
          fixture.Output());
      if (peer.exitCode != 0 || peer.output != peerExecuted ||
          executedLines(peerJournal / "actions.log") != static_cast<std::size_t>(n)) {
        state.SkipWithError(("the Python statement failed: " + peer.output).c_str());
        return;
      }
      pair.Add(ours, peer);
    }
  }
  fs::remove_all(peerJournal);
  Report(state, "statement", n, pair);
  state.counters["goal_s"] = n == 100'000 ? 3 : 0;
}
BENCHMARK(BM_ImportStatement)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

// The file names of a folder, sorted, relative to it: 100,000 absolute paths would not fit the
// command line.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void BM_Export1c(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const int n = static_cast<int>(state.range(0));
  if (!fixture.Prepare(n)) {
    state.SkipWithError("the import of the documents to export failed");
    return;
  }
  const std::vector<std::string> names = NamesIn(fixture.Documents(n)), peerNames = NamesIn(fixture.PeerDocuments(n));
  const fs::path target = fixture.folder / "exported.txt", peerTarget = fixture.folder / "peer-exported.txt";
  std::vector<std::string> mine{fixture.vyr.string(), "--export-1c", target.string()};
  mine.insert(mine.end(), names.begin(), names.end());
  std::vector<std::string> theirs{kPython, (fixture.tools / "export_1c_peer.py").string(), peerTarget.string()};
  theirs.insert(theirs.end(), peerNames.begin(), peerNames.end());
  const std::string sections = std::string("СекцияДокумент="_w);
  Pair pair;
  for (auto _ : state) {
    for (int run = 0; run < RunsOf(n); ++run) {
      CopyFolder(fixture.JournalAfterImport(n), fixture.journal);
      fs::remove(target);
      const TimedRun ours = RunTimed(mine, fixture.Documents(n), fixture.Output());
      std::ifstream in(target, std::ios::binary);
      std::size_t count = 0;
      for (std::string line; std::getline(in, line);) count += line.starts_with(sections) ? 1 : 0;
      if (ours.exitCode != 0 || count != static_cast<std::size_t>(n)) {
        state.SkipWithError("vyr --export-1c failed or wrote another number of documents");
        return;
      }
      fs::remove(peerTarget);
      const TimedRun peer = RunTimed(theirs, fixture.PeerDocuments(n), fixture.Output());
      if (peer.exitCode != 0 || !fs::exists(peerTarget)) {
        state.SkipWithError("the Python export failed");
        return;
      }
      pair.Add(ours, peer);
    }
  }
  fs::remove(target);
  fs::remove(peerTarget);
  Report(state, "export", n, pair);
}
BENCHMARK(BM_Export1c)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
