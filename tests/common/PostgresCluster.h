#pragma once
// A throwaway PostgreSQL cluster for the office tests: initdb and pg_ctl into a temporary
// folder, listening only on a Unix socket in it (no TCP port). Under root the folder and the
// server belong to the unprivileged user `nobody`. Without fsync (a stop is a crash of the
// server, never of the machine), but every commit is written before it is answered, so an
// immediate stop loses nothing a client was told was saved. The destructor stops the server and
// removes the folder; a watchdog process does the same when the test process dies before.

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class PostgresCluster {
 public:
  // Where the server binaries are looked for (Debian's postgresql package).
  static std::filesystem::path BinaryFolder() {
    if (const char* folder = ::getenv("VYR_PG_BIN")) return folder;
    return "/usr/lib/postgresql/15/bin";
  }
  // Empty when the cluster can be made; otherwise why not, for the test's skip message.
  static std::string Missing() {
    for (const char* program : {"initdb", "pg_ctl", "postgres"})
      if (::access((BinaryFolder() / program).c_str(), X_OK) != 0)
        return "the PostgreSQL server binaries are not in " + BinaryFolder().string() +
               " (make deps installs postgresql)";
    return {};
  }

  // `settings`: extra lines for postgresql.conf; `port` names the socket (and a TCP port, when
  // the settings listen on one).
  explicit PostgresCluster(const std::vector<std::string>& settings = {}, int port = 5432) : port_(port) {
    Prepare();
    if (Run({Bin("initdb"), "-D", Data(), "-U", "postgres", "--auth=trust", "-E", "UTF8", "--locale=C.UTF-8",
             "--no-sync"}) != 0)
      throw std::runtime_error("initdb failed: " + ReadLog());
    Configure({"listen_addresses = ''", "unix_socket_directories = '" + folder_.string() + "'",
               "port = " + std::to_string(port_), "fsync = off", "full_page_writes = off", "max_connections = 60"});
    Configure(settings);
    if (!Start()) throw std::runtime_error("the server did not start: " + ReadLog());
  }
  // A streaming standby of `primary` (pg_basebackup of it), on a socket and port of its own.
  struct StandbyOf {
    const PostgresCluster& primary;
  };
  PostgresCluster(StandbyOf of, int port) : port_(port) {
    const PostgresCluster& primary = of.primary;
    Prepare();
    if (Run({Bin("pg_basebackup"), "-D", Data(), "-h", primary.folder_.string(), "-p", std::to_string(primary.port_),
             "-U", "postgres", "-R", "-X", "stream", "-c", "fast", "--no-sync"}) != 0)
      throw std::runtime_error("pg_basebackup failed: " + ReadLog());
    Configure({"unix_socket_directories = '" + folder_.string() + "'", "port = " + std::to_string(port_)});
    if (!Start()) throw std::runtime_error("the standby did not start: " + ReadLog());
  }
  // The standby made a primary.
  bool Promote() { return Run({Bin("pg_ctl"), "-D", Data(), "-w", "promote"}) == 0; }

 private:
  void Prepare() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyr-pg-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    folder_ = pattern;
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr) throw std::runtime_error("no user nobody to run the server as");
      owner_ = {nobody->pw_uid, nobody->pw_gid};
      if (::chown(folder_.c_str(), owner_->first, owner_->second) != 0) throw std::runtime_error("cannot chown");
    }
    StartWatchdog();
  }

 public:
  ~PostgresCluster() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    if (watchdogPipe_ >= 0) ::close(watchdogPipe_);  // the watchdog finds nothing left to do
    if (watchdog_ > 0) ::waitpid(watchdog_, nullptr, 0);
  }
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  // A libpq connection string to `database` as `user` over the socket.
  std::string Connection(const std::string& database, const std::string& user = "postgres") const {
    return "host=" + folder_.string() + " port=" + std::to_string(port_) + " dbname=" + database + " user=" + user;
  }
  int Port() const { return port_; }
  // More lines for postgresql.conf, or pg_hba.conf replaced, for the next start.
  void Configure(const std::vector<std::string>& lines) const {
    std::ofstream conf(folder_ / "data" / "postgresql.conf", std::ios::app);
    for (const std::string& line : lines) conf << line << '\n';
  }
  void ReplaceAccessRules(const std::string& rules) const {
    std::ofstream(folder_ / "data" / "pg_hba.conf", std::ios::trunc) << rules;
  }
  // A file the server reads (a key, a certificate) made its user's, readable by it alone.
  void GiveToServer(const std::filesystem::path& file) const {
    if (owner_ && ::chown(file.c_str(), owner_->first, owner_->second) != 0)
      throw std::runtime_error("cannot chown " + file.string());
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  bool Start() {
    return Run({Bin("pg_ctl"), "-D", Data(), "-l", (folder_ / "server.log").string(), "-w", "-t", "60", "start"}) == 0;
  }
  // An immediate stop: the server as a power cut leaves it.
  bool Stop() {
    if (!std::filesystem::exists(folder_ / "data" / "postmaster.pid")) return true;
    return Run({Bin("pg_ctl"), "-D", Data(), "-m", "immediate", "-w", "stop"}) == 0;
  }
  // A statement run by psql as the superuser (for setting up a test, never the program's way).
  int Psql(const std::string& database, const std::string& sql) const {
    return Run({Bin("psql"), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", Connection(database), "-c", sql});
  }
  std::string ReadLog() const {
    std::ifstream in(folder_ / "server.log");
    std::ifstream tool(folder_ / "tools.log");
    return std::string(std::istreambuf_iterator<char>(tool), {}) + std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string Bin(const char* program) const { return (BinaryFolder() / program).string(); }
  std::string Data() const { return (folder_ / "data").string(); }

  // The program with its output in tools.log, as the server's user when run as root; its exit.
  int Run(std::vector<std::string> arguments) const {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
      const int log = ::open((folder_ / "tools.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (log >= 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
      }
      if (owner_ && (::setgroups(0, nullptr) != 0 || ::setgid(owner_->second) != 0 || ::setuid(owner_->first) != 0))
        ::_exit(126);
      // Under the fake clock of make test-dates (an offset from the real one) the server keeps the
      // tests' time, but not the fake clock's shared memory: its semaphore is root's, and the
      // server's user may not open it.
      ::unsetenv("FAKETIME_SHARED");
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A child that waits for the test process to close the pipe (at its end, or by dying), then
  // stops a server still running and removes the folder.
  void StartWatchdog() {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
    watchdog_ = ::fork();
    if (watchdog_ == 0) {
      // Only its own end stays open: another cluster's watchdog must not hold this pipe.
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != ends[0]) ::close(fd);
      ::setsid();  // a Ctrl+C of the test run reaches it no sooner than the tests
      char byte;
      while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
      }
      Stop();
      std::error_code ec;
      std::filesystem::remove_all(folder_, ec);
      ::_exit(0);
    }
    ::close(ends[0]);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    watchdogPipe_ = ends[1];
  }

  std::filesystem::path folder_;
  int port_ = 5432;
  std::optional<std::pair<uid_t, gid_t>> owner_;
  pid_t watchdog_ = -1;
  int watchdogPipe_ = -1;
};
