// The window's start as the user waits for it: from exec to the first window mapped on the
// X server, whole processes, against a Qt Widgets hello world (bench/gui/HelloWindow.cpp) in
// the same run. One Xvfb for the run; this program watches the server's root window for
// the map, so neither program has to tell when it is up. Rounds alternate the two, the
// figures are the medians of the rounds. Peak memory is the process's maximum resident
// size (VmHWM), the window left to settle before it is stopped.
//
// Three program folders: the build's as it ships (sample vocabularies and bank directory),
// one with a user's years of data: a real-size ED807 directory imported, a journal of
// 100,000 documents and a book of 10,000 counterparties; and one with the shipped data and a
// journal of 1,000,000 documents, whose peak memory is set against the shipped one's.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vocab/BankDirectoryFiles.h"
#include "core/FileAccess.h"
#include "journal/Journal.h"
#include "tests/common/RealSizeEd807.h"
#include "bench/common/ScaleData.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 11;
constexpr int kMemoryRounds = 5;
constexpr std::size_t kDirectoryEntries = 1428;
constexpr int kJournalDocuments = 100'000;
constexpr int kMillionJournalDocuments = 1'000'000;
constexpr int kCounterparties = 10'000;
// Time the window is given after its map to finish its start before it is stopped.
constexpr auto kSettle = std::chrono::milliseconds(500);
constexpr auto kMapTimeout = std::chrono::seconds(30);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// One Xvfb for the whole run, on a display number it picks itself, and this program's
// connection to it with the root window's map events selected.
class XServer {
 public:
  XServer() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    const std::string fd = std::to_string(pipeEnds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
      pid_ = 0;
      close(pipeEnds[0]);
      return;
    }
    std::string number;
    char c = 0;
    pollfd wait{pipeEnds[0], POLLIN, 0};
    while (poll(&wait, 1, 10'000) > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeEnds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (display_ != nullptr) XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  }
  ~XServer() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Ready() const { return display_ != nullptr; }
  const std::string& Name() const { return name_; }

  // Drops what the server told so far, so that the next map seen is the next program's.
  void Forget() {
    XSync(display_, True);
  }

  // Waits for a top-level window to be mapped; false when none came by `deadline`.
  bool WaitForMap(Clock::time_point deadline) {
    mapped_ = 0;
    const int connection = ConnectionNumber(display_);
    while (Clock::now() < deadline) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect) {
          mapped_ = event.xmap.window;
          return true;
        }
      }
      pollfd wait{connection, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      poll(&wait, 1, static_cast<int>(std::max<long long>(left, 1)));
    }
    return false;
  }

  // Asks the window last mapped to close, as a window manager's close button does.
  void CloseMapped() {
    if (mapped_ == 0) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = mapped_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, mapped_, False, NoEventMask, &event);
    XFlush(display_);
  }

 private:
  pid_t pid_ = 0;
  Window mapped_ = 0;
  std::string name_;
  Display* display_ = nullptr;
};

XServer& TheServer() {
  static XServer server;
  return server;
}

// A user of its own for each run: home, configuration, data, cache and runtime folders
// in the run's temporary folder, the same for both programs.
class Environment {
 public:
  Environment(const fs::path& home, const std::string& display) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::size_t equals = text.find('=');
      if (equals != std::string::npos) values_[text.substr(0, equals)] = text.substr(equals + 1);
    }
    values_.erase("QT_QPA_PLATFORM");
    values_.erase("VYR_HOME");
    values_["DISPLAY"] = display;
    values_["HOME"] = home.string();
    values_["XDG_CONFIG_HOME"] = (home / ".config").string();
    values_["XDG_DATA_HOME"] = (home / ".local" / "share").string();
    values_["XDG_CACHE_HOME"] = (home / ".cache").string();
    values_["XDG_RUNTIME_DIR"] = (home / "runtime").string();
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all);
    for (const auto& [key, value] : values_) texts_.push_back(key + "=" + value);
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
  }
  char** Pointers() { return pointers_.data(); }

 private:
  std::map<std::string, std::string> values_;
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

struct Start {
  double milliseconds = 0;
  double peakMegabytes = 0;
};

// The process's peak resident size so far (VmHWM), 0 when it cannot be read. The peak
// wait4 reports is no good here: a spawned child's starts at this program's own peak,
// which the 100,000 documents written raise above either window's.
double PeakResidentMegabytes(pid_t pid) {
  std::error_code error;
  const auto status = ReadWholeFile(fs::path("/proc") / std::to_string(pid) / "status", error);
  if (!status) return 0;
  const std::size_t at = status->find("VmHWM:");
  return at == std::string::npos ? 0 : std::strtod(status->c_str() + at + 6, nullptr) / 1024.0;
}

// Runs the program until its first window is mapped, lets it settle, stops it: closed as
// the user closes it (so that the window keeps its layout for the next start), or killed.
enum class Stop { Kill, Close };

std::optional<Start> StartUntilMapped(const fs::path& program, Environment& environment, Stop stop = Stop::Kill) {
  XServer& server = TheServer();
  server.Forget();
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const Clock::time_point started = Clock::now();
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environment.Pointers());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  const bool mapped = server.WaitForMap(started + kMapTimeout);
  const Clock::time_point shown = Clock::now();
  if (mapped) std::this_thread::sleep_for(kSettle);
  const double peak = PeakResidentMegabytes(pid);
  int status = 0;
  if (mapped && stop == Stop::Close) {
    server.CloseMapped();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  if (!mapped || peak <= 0) return std::nullopt;
  return Start{std::chrono::duration<double, std::milli>(shown - started).count(), peak};
}

// A program with a user of its own; the window runs from a copy of the build's program folder.
struct Program {
  fs::path executable, home;
};

Program CopyProgramFolder(const fs::path& root, const std::string& name) {
  Program copy{root / name / "vyr", root / (name + "-home")};
  fs::copy(VYR_PROGRAM_DIR, copy.executable.parent_path(), fs::copy_options::recursive);
  fs::create_directories(copy.home);
  return copy;
}

std::string ReadFileOrAbort(const fs::path& file) {
  std::error_code error;
  auto bytes = ReadWholeFile(file, error);
  if (!bytes) std::abort();
  return *bytes;
}

// Everything both start benchmarks run: the server, the two program folders, the hello
// world's own user. Made once; each program started and closed once before the rounds, so
// that the first start's desktop registration and the disk cache are behind them and the
// rounds start as a user's every day does, the window's layout kept from the last time.
struct Fixture {
  fs::path root;
  Program shipped, realSize, million, hello;
  bool ready = false;
  std::string problem;

  Fixture() {
    if (!TheServer().Ready()) {
      problem = "Xvfb did not start (install the package xvfb)";
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "vyr-window-start-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    shipped = CopyProgramFolder(root, "shipped");
    realSize = CopyProgramFolder(root, "real-size");
    million = CopyProgramFolder(root, "million");
    hello = {HELLO_WINDOW_PROGRAM, root / "hello-home"};
    fs::create_directories(hello.home);
    FillWithYearsOfData(realSize.executable.parent_path());
    FillJournal(million.executable.parent_path(), kMillionJournalDocuments);
    for (const Program* program : {&hello, &shipped, &realSize, &million}) {
      Environment environment(program->home, TheServer().Name());
      if (!StartUntilMapped(program->executable, environment, Stop::Close)) {
        problem = "no window of " + program->executable.string() + " was mapped";
        return;
      }
    }
    ready = true;
  }
  ~Fixture() {
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
  }

  static void FillWithYearsOfData(const fs::path& folder) {
    const std::string sample = ReadFileOrAbort(fs::path(VYR_SOURCE_DIR) / "tests/vocab/ed807/20260417_ED807_first40.xml");
    const fs::path xml = folder / "20260417_ED807_full.xml";
    if (ReplaceFileContents(xml, RealSizeEd807(sample, kDirectoryEntries))) std::abort();
    if (!ImportBankDirectoryFile(xml, folder / "banks").imported) std::abort();
    fs::remove(xml);
    const fs::path documents = folder / "documents";
    WriteScaleDocuments(documents, kJournalDocuments);
    std::string error;
    auto journal = Journal::Open(folder / "journal", &error);
    if (!journal || !journal->Rebuild({folder / "hist", {documents}}).completed) std::abort();
    fs::create_directories(folder / "groups");
    WriteScaleCounterparties(folder / "groups", kCounterparties);
  }

  // A journal of `count` saved documents, recorded as a command records them, a block at a
  // time; the documents themselves are not written (the window reads only the journal).
  static void FillJournal(const fs::path& folder, int count) {
    std::string error;
    auto journal = Journal::Open(folder / "journal", &error);
    if (!journal) std::abort();
    const fs::path documents = folder / "documents";
    std::vector<JournalEvent> block;
    std::time_t time = 1'700'000'000;
    ForEachScaleDocument(count, [&](const fs::path& name, const FieldMap& fields) {
      block.push_back({JournalAction::Saved, ++time, documents / name, {}, {"0401060", fields, {}}});
      if (block.size() == kJournalBlock && !journal->RecordAll(std::exchange(block, {}), &error)) std::abort();
    });
    if (!block.empty() && !journal->RecordAll(std::move(block), &error)) std::abort();
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

struct Rounds {
  std::vector<double> oursMs, helloMs, oursMb, helloMb;
};

// The rounds, the hello world and the window in turn; false (the state told why) on a
// start that showed no window.
bool RunRounds(benchmark::State& state, const Program& ours, int rounds, Rounds& figures) {
  Fixture& fixture = TheFixture();
  Environment oursEnvironment(ours.home, TheServer().Name());
  Environment helloEnvironment(fixture.hello.home, TheServer().Name());
  for (int round = 0; round < rounds; ++round) {
    const auto hello = StartUntilMapped(fixture.hello.executable, helloEnvironment);
    const auto window = StartUntilMapped(ours.executable, oursEnvironment);
    if (!hello || !window) {
      state.SkipWithError("a start showed no window");
      return false;
    }
    figures.helloMs.push_back(hello->milliseconds);
    figures.oursMs.push_back(window->milliseconds);
    figures.helloMb.push_back(hello->peakMegabytes);
    figures.oursMb.push_back(window->peakMegabytes);
  }
  return true;
}

void FirstWindowMapped(benchmark::State& state, const Program& ours, double goal) {
  Fixture& fixture = TheFixture();
  if (!fixture.ready) {
    state.SkipWithError(fixture.problem.c_str());
    return;
  }
  Rounds figures;
  for (auto _ : state)
    if (!RunRounds(state, ours, kRounds, figures)) return;
  const double oursMs = Median(figures.oursMs), helloMs = Median(figures.helloMs);
  state.counters["ours_ms"] = oursMs;
  state.counters["hello_world_ms"] = helloMs;
  state.counters["ratio"] = oursMs / helloMs;
  state.counters["goal"] = goal;
}

void BM_FirstWindowShippedData(benchmark::State& state) { FirstWindowMapped(state, TheFixture().shipped, 1.5); }
BENCHMARK(BM_FirstWindowShippedData)->Unit(benchmark::kSecond)->Iterations(1);

void BM_FirstWindowRealSizeData(benchmark::State& state) { FirstWindowMapped(state, TheFixture().realSize, 2.0); }
BENCHMARK(BM_FirstWindowRealSizeData)->Unit(benchmark::kSecond)->Iterations(1);

void BM_PeakMemoryShippedData(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  if (!fixture.ready) {
    state.SkipWithError(fixture.problem.c_str());
    return;
  }
  Rounds figures;
  for (auto _ : state)
    if (!RunRounds(state, fixture.shipped, kMemoryRounds, figures)) return;
  const double oursMb = Median(figures.oursMb), helloMb = Median(figures.helloMb);
  state.counters["ours_MB"] = oursMb;
  state.counters["hello_world_MB"] = helloMb;
  state.counters["ratio"] = oursMb / helloMb;
  state.counters["goal"] = 1.3;
}
BENCHMARK(BM_PeakMemoryShippedData)->Unit(benchmark::kSecond)->Iterations(1);

// The window with a journal of 1,000,000 documents against the same window with the shipped
// data (an empty journal), started in turn: peak memory, and the first map of each.
void BM_PeakMemoryMillionDocumentJournal(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  if (!fixture.ready) {
    state.SkipWithError(fixture.problem.c_str());
    return;
  }
  Environment shippedEnvironment(fixture.shipped.home, TheServer().Name());
  Environment millionEnvironment(fixture.million.home, TheServer().Name());
  std::vector<double> shippedMb, millionMb, shippedMs, millionMs;
  for (auto _ : state)
    for (int round = 0; round < kMemoryRounds; ++round) {
      const auto shipped = StartUntilMapped(fixture.shipped.executable, shippedEnvironment);
      const auto million = StartUntilMapped(fixture.million.executable, millionEnvironment);
      if (!shipped || !million) {
        state.SkipWithError("a start showed no window");
        return;
      }
      shippedMb.push_back(shipped->peakMegabytes);
      millionMb.push_back(million->peakMegabytes);
      shippedMs.push_back(shipped->milliseconds);
      millionMs.push_back(million->milliseconds);
    }
  const double oursMb = Median(millionMb), shippedOnlyMb = Median(shippedMb);
  state.counters["journal_documents"] = kMillionJournalDocuments;
  state.counters["ours_MB"] = oursMb;
  state.counters["shipped_data_MB"] = shippedOnlyMb;
  state.counters["ratio"] = oursMb / shippedOnlyMb;
  state.counters["goal"] = 1.5;
  state.counters["ours_ms"] = Median(millionMs);
  state.counters["shipped_data_ms"] = Median(shippedMs);
  state.counters["ms_ratio"] = Median(millionMs) / Median(shippedMs);
}
BENCHMARK(BM_PeakMemoryMillionDocumentJournal)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
