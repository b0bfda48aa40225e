#pragma once
// Times a program run as a fresh process (posix_spawn, no shell between), and takes
// medians: the benchmarks compare whole processes of ours with their floors.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

struct ProcessRun {
  bool ok = false;     // started and exited with 0
  int exitCode = -1;   // its exit code; -1 when it did not start or did not exit
  double ms = 0;       // from the spawn to the exit
  std::string output;  // what it printed
};

inline ProcessRun RunProcess(const std::vector<std::string>& arguments) {
  ProcessRun run;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned == 0) {
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
      run.output.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    ::waitpid(child, &status, 0);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.ok = run.exitCode == 0;
  }
  ::close(pipeEnds[0]);
  return run;
}

// A run measured whole: its exit code (-1 when it did not start or did not exit), wall time and
// peak resident memory as the kernel reports it to the parent.
struct MeasuredRun {
  int exitCode = -1;
  double seconds = 0;
  double peakMb = 0;
};

// Runs a program in `folder` (the current one when empty), its standard output into `output`
// and its errors thrown away.
inline MeasuredRun RunMeasured(const std::vector<std::string>& arguments, const std::filesystem::path& folder = {},
                               const std::filesystem::path& output = "/dev/null") {
  MeasuredRun run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return run;
}

inline double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The executable and the modules beside it, copied into `folder` as a program folder of the
// benchmark's own; the copy's executable. `built` is the build's vyr, or another build's when
// VYR_BENCH_PROGRAM names one (an earlier one, for a before-and-after figure).
inline std::filesystem::path CopyProgramInto(const std::filesystem::path& folder, const std::filesystem::path& built) {
  namespace fs = std::filesystem;
  const char* other = std::getenv("VYR_BENCH_PROGRAM");
  const fs::path source = other != nullptr && *other != '\0' ? fs::path(other) : built;
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(source.parent_path()))
    if (entry.path() == source || entry.path().extension() == ".so")
      fs::copy_file(entry.path(), folder / entry.path().filename());
  return folder / source.filename();
}
