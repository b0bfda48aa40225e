// The safe writer and reader against targets and sources a careless or hostile user may
// put in their way, and against saves killed half way.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/FileAccess.h"
#include "tests/common/PrivateMounts.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kInput = "ID\t0401060\n3\t315\n";
constexpr std::string_view kOldOutput = "%PDF-1.4 the good earlier print\n";

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void MakeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.native().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ::close(fd);
}

struct HostileTarget {
  const char* what;
  // Makes `out` (beside the input `in`) hostile; returns the path handed to the writer.
  std::function<fs::path(const fs::path& folder, const fs::path& in)> make;
  std::error_code expected;
  const char* reason;  // UTF-8, as the user reads it
};

std::error_code Errno(int code) { return {code, std::generic_category()}; }

TEST(HostileTargets, EachIsRefusedWithItsReasonAndNothingThatExistedChanges) {
  const HostileTarget cases[] = {
      {"character device behind a link",
       [](const fs::path& folder, const fs::path&) {
         fs::create_symlink("/dev/null", folder / "out.pdf");
         return folder / "out.pdf";
       },
       FileAccessError::NotARegularFile, "это не обычный файл, а устройство, канал или сокет"},
      {"FIFO",
       [](const fs::path& folder, const fs::path&) {
         EXPECT_EQ(::mkfifo((folder / "out.pdf").c_str(), 0666), 0);
         return folder / "out.pdf";
       },
       FileAccessError::NotARegularFile, "это не обычный файл, а устройство, канал или сокет"},
      {"socket",
       [](const fs::path& folder, const fs::path&) {
         MakeSocket(folder / "out.pdf");
         return folder / "out.pdf";
       },
       FileAccessError::NotARegularFile, "это не обычный файл, а устройство, канал или сокет"},
      {"directory",
       [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder / "out.pdf");
         WriteBytes(folder / "out.pdf" / "inside", kOldOutput);
         return folder / "out.pdf";
       },
       Errno(EISDIR), "это папка, а не файл"},
      {"symbolic link to the input",
       [](const fs::path& folder, const fs::path& in) {
         fs::create_symlink(in.filename(), folder / "out.pdf");
         return folder / "out.pdf";
       },
       FileAccessError::SameAsInput, "это тот же файл, что и исходный"},
      {"hard link to the input",
       [](const fs::path& folder, const fs::path& in) {
         fs::create_hard_link(in, folder / "out.pdf");
         return folder / "out.pdf";
       },
       FileAccessError::SameAsInput, "это тот же файл, что и исходный"},
      {"the input itself", [](const fs::path&, const fs::path& in) { return in; }, FileAccessError::SameAsInput,
       "это тот же файл, что и исходный"},
      {"read-only file",
       [](const fs::path& folder, const fs::path&) {
         WriteBytes(folder / "out.pdf", kOldOutput);
         fs::permissions(folder / "out.pdf", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return folder / "out.pdf";
       },
       FileAccessError::ReadOnlyFile, "файл защищен от записи"},
      {"vanished folder",
       [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder / "gone");
         fs::remove(folder / "gone");
         return folder / "gone" / "out.pdf";
       },
       Errno(ENOENT), "файл или папка не найдены"},
      {"link that leads nowhere",
       [](const fs::path& folder, const fs::path&) {
         fs::create_symlink("missing/nothing.pdf", folder / "out.pdf");
         return folder / "out.pdf";
       },
       Errno(ENOENT), "файл или папка не найдены"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    const fs::path in = folder / "in.kyd";
    WriteBytes(in, kInput);
    const fs::path target = c.make(folder.Path(), in);
    std::vector<std::string> before = Names(folder.Path());
    const std::error_code error = ReplaceFileContents(target, "new bytes", ReplaceOptions{{in}});
    EXPECT_EQ(error, c.expected) << error.message();
    EXPECT_EQ(U(FileErrorReason(error)), c.reason);
    EXPECT_EQ(ReadBytes(in), kInput);
    if (fs::is_directory(folder / "out.pdf")) {
      EXPECT_EQ(ReadBytes(folder / "out.pdf" / "inside"), kOldOutput);
    }
    if (fs::is_regular_file(fs::symlink_status(folder / "out.pdf")) && c.what != std::string("hard link to the input")) {
      EXPECT_EQ(ReadBytes(folder / "out.pdf"), kOldOutput);
    }
    EXPECT_EQ(Names(folder.Path()), before);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
  }
}

TEST(HostileTargets, ANamedDeviceIsRefusedEvenForRoot) {
  TemporaryFolder folder;
  const fs::path device = folder / "full";
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "making a device node needs root (" << std::strerror(errno) << ")";
  EXPECT_EQ(ReplaceFileContents(device, "x"), make_error_code(FileAccessError::NotARegularFile));
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"full"});
}

// Runs `body` in a child process with a file system of its own mounted on `mountPoint`
// (private mount namespace, as root or in a user namespace); `body` returns a report line
// the parent checks. nullopt when the system allows neither.
std::optional<std::string> InPrivateMount(const fs::path& mountPoint, const char* options,
                                          const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (!EnterPrivateMountNamespace() || MountTmpfs(mountPoint, options)) ::_exit(77);
    const std::string report = body();
    if (::write(channel[1], report.data(), report.size()) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return report;
}

// "<error>|<old content kept>|<names in the folder>"
std::string ReplaceAndDescribe(const fs::path& folder, std::string_view bytes) {
  const std::error_code error = ReplaceFileContents(folder / "out.pdf", bytes);
  std::string names;
  for (const auto& name : Names(folder)) names += name + ",";
  return U(FileErrorReason(error)) + "|" + (ReadBytes(folder / "out.pdf") == kOldOutput ? "kept" : "changed") + "|" +
         names;
}

TEST(HostileTargets, AFullFileSystemKeepsTheGoodEarlierFileWhole) {
  TemporaryFolder folder;
  const auto report = InPrivateMount(folder.Path(), "size=64k", [&] {
    WriteBytes(folder / "out.pdf", kOldOutput);
    return ReplaceAndDescribe(folder.Path(), std::string(512 * 1024, 'p'));
  });
  if (!report) GTEST_SKIP() << "no private mount namespace here (needs root or user namespaces)";
  EXPECT_EQ(*report, "нет места на диске|kept|out.pdf,");
}

TEST(HostileTargets, AReadOnlyFileSystemIsReportedAndKeepsTheFile) {
  TemporaryFolder folder;
  const auto report = InPrivateMount(folder.Path(), "size=64k", [&] {
    WriteBytes(folder / "out.pdf", kOldOutput);
    if (RemountReadOnly(folder.Path())) return std::string("remount failed");
    return ReplaceAndDescribe(folder.Path(), "new");
  });
  if (!report) GTEST_SKIP() << "no private mount namespace here (needs root or user namespaces)";
  EXPECT_EQ(*report, "файловая система доступна только для чтения|kept|out.pdf,");
}

struct HostileSource {
  const char* what;
  std::function<fs::path(const fs::path& folder)> make;
  std::uintmax_t limit;
  std::error_code expected;
};

TEST(HostileSources, EachIsRefusedAtOnceWithItsReason) {
  const HostileSource cases[] = {
      {"FIFO with no writer",
       [](const fs::path& folder) {
         EXPECT_EQ(::mkfifo((folder / "t.kym").c_str(), 0666), 0);
         return folder / "t.kym";
       },
       kNoSizeLimit, FileAccessError::NotARegularFile},
      {"link to a FIFO",
       [](const fs::path& folder) {
         EXPECT_EQ(::mkfifo((folder / "fifo").c_str(), 0666), 0);
         fs::create_symlink("fifo", folder / "t.kym");
         return folder / "t.kym";
       },
       kNoSizeLimit, FileAccessError::NotARegularFile},
      {"endless device", [](const fs::path&) { return fs::path("/dev/zero"); }, kNoSizeLimit,
       FileAccessError::NotARegularFile},
      {"socket",
       [](const fs::path& folder) {
         MakeSocket(folder / "t.kym");
         return folder / "t.kym";
       },
       kNoSizeLimit, FileAccessError::NotARegularFile},
      {"directory",
       [](const fs::path& folder) {
         fs::create_directory(folder / "t.kym");
         return folder / "t.kym";
       },
       kNoSizeLimit, Errno(EISDIR)},
      {"larger than the reader takes",
       [](const fs::path& folder) {
         WriteBytes(folder / "t.kym", std::string(1001, 'x'));
         return folder / "t.kym";
       },
       1000, FileAccessError::TooLarge},
      {"link loop",
       [](const fs::path& folder) {
         fs::create_symlink("t.kym", folder / "t.kym");
         return folder / "t.kym";
       },
       kNoSizeLimit, Errno(ELOOP)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    const fs::path source = c.make(folder.Path());
    std::error_code error;
    EXPECT_FALSE(ReadWholeFile(source, error, c.limit).has_value());
    EXPECT_EQ(error, c.expected) << error.message();
    EXPECT_NE(FileErrorReason(error), error.message());  // worded in Russian
    std::error_code mapError;
    EXPECT_FALSE(MapWholeFile(source, mapError, c.limit).has_value()) << "mapped";
    EXPECT_EQ(mapError, c.expected) << "mapped: " << mapError.message();
  }
}

TEST(HostileSources, AFileOfExactlyTheLimitIsRead) {
  TemporaryFolder folder;
  WriteBytes(folder / "t.kym", std::string(1000, 'x'));
  std::error_code error;
  const auto bytes = ReadWholeFile(folder / "t.kym", error, 1000);
  ASSERT_TRUE(bytes.has_value()) << error.message();
  EXPECT_EQ(bytes->size(), 1000u);
}

TEST(TemporaryFiles, StaleOnesOfOursAreSweptAndNothingElse) {
  TemporaryFolder folder;
  const auto age = [&](const char* name, std::chrono::minutes minutes) {
    WriteBytes(folder / name, "left over");
    fs::last_write_time(folder / name, fs::file_time_type::clock::now() - minutes);
  };
  age(".vyr-tmp-0123456789abcdef", std::chrono::minutes(61));  // ours, stale
  age(".vyr-tmp-fedcba9876543210", std::chrono::minutes(5));   // ours, maybe still written
  age(".vyr-tmp-0123456789ABCDEF", std::chrono::minutes(600));  // not our pattern
  age("notes.vyr-tmp-0123456789ab", std::chrono::minutes(600));
  ASSERT_FALSE(ReplaceFileContents(folder / "doc.kyd", "new"));
  EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{".vyr-tmp-0123456789ABCDEF", ".vyr-tmp-fedcba9876543210",
                                                             "doc.kyd", "notes.vyr-tmp-0123456789ab"}));
}

// A folder is swept once per run: a stale file that turns up after its first write is left
// for the next run (or the next hour), while another folder is swept at its first write.
TEST(TemporaryFiles, EachFolderIsSweptOncePerRun) {
  TemporaryFolder folder;
  const auto stale = [](const fs::path& file) {
    WriteBytes(file, "left over");
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(90));
  };
  const fs::path one = folder / "one", two = folder / "two";
  fs::create_directories(one);
  fs::create_directories(two);
  stale(one / ".vyr-tmp-00000000000000aa");
  ASSERT_FALSE(ReplaceFileContents(one / "a.kyd", "a"));
  EXPECT_FALSE(fs::exists(one / ".vyr-tmp-00000000000000aa")) << "swept at the folder's first write";
  stale(one / ".vyr-tmp-00000000000000bb");
  ASSERT_FALSE(ReplaceFileContents(one / "b.kyd", "b"));
  std::error_code error;
  ASSERT_TRUE(WriteNewFile(one / "c.kyd", "c", error)) << error.message();
  EXPECT_TRUE(fs::exists(one / ".vyr-tmp-00000000000000bb")) << "the folder was read again at a later write";
  stale(two / ".vyr-tmp-00000000000000cc");
  ASSERT_TRUE(WriteNewFile(two / "d.kyd", "d", error)) << error.message();
  EXPECT_FALSE(fs::exists(two / ".vyr-tmp-00000000000000cc")) << "another folder is swept at its first write";
}

TEST(TemporaryFiles, OurNamePatternIsRecognised) {
  struct Case {
    const char* name;
    bool ours;
  };
  const Case cases[] = {{".vyr-tmp-0123456789abcdef", true},  {".vyr-tmp-0123456789abcde", false},
                        {".vyr-tmp-0123456789abcdef0", false}, {".vyr-tmp-0123456789abcdeg", false},
                        {"vyr-tmp-0123456789abcdef", false},   {".doc.kyd.XXXXXX", false}};
  for (const auto& c : cases) EXPECT_EQ(IsTemporaryFileName(c.name), c.ours) << c.name;
}

// A child that saves two different contents in turn for ever.
pid_t StartSaving(const fs::path& target, const std::string& a, const std::string& b) {
  const pid_t child = ::fork();
  if (child == 0) {
    for (unsigned i = 0;; ++i) ReplaceFileContents(target, (i % 2) ? a : b);
  }
  return child;
}

TEST(KilledSaves, NeverDamageTheTargetNorLeaveANamedTemporaryFile) {
  TemporaryFolder folder;
  const fs::path target = folder / "doc.kyd";
  const std::string a(150 * 1024, 'a');
  const std::string b = "ID\t0401060\n" + std::string(70 * 1024, 'b');
  WriteBytes(target, a);
  std::mt19937 random(12);
  std::uniform_int_distribution<int> delay(0, 3000);
  int killedWhileSaving = 0;
  for (int round = 0; round < 150; ++round) {
    const pid_t child = StartSaving(target, a, b);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    const int signal = (round % 2) ? SIGTERM : SIGINT;
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
    if (WTERMSIG(status) == signal) ++killedWhileSaving;
    const std::string now = ReadBytes(target);
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    ASSERT_EQ(Names(folder.Path()), std::vector<std::string>{"doc.kyd"}) << "round " << round;
  }
  EXPECT_EQ(killedWhileSaving, 150);
}

TEST(KilledSaves, AKillThatCannotBeCaughtStillLeavesAWholeTarget) {
  TemporaryFolder folder;
  const fs::path target = folder / "doc.kyd";
  const std::string a(150 * 1024, 'a');
  const std::string b(70 * 1024, 'b');
  WriteBytes(target, a);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delay(0, 3000);
  for (int round = 0; round < 100; ++round) {
    const pid_t child = StartSaving(target, a, b);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string now = ReadBytes(target);
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    // Only a name of ours may stay (swept once it is an hour old).
    for (const auto& name : Names(folder.Path()))
      if (name != "doc.kyd") {
        EXPECT_TRUE(IsTemporaryFileName(name)) << name;
      }
  }
}

}  // namespace

namespace {

// The appender of logs takes the same care: it never blocks on a FIFO, never writes into a
// folder, a device or a file without write permission bits.
TEST(HostileTargets, TheAppenderRefusesWhatIsNotAWritableFileAndAppendsToOne) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::error_code expected;
  };
  const Case cases[] = {
      {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0); },
       FileAccessError::NotARegularFile},
      {"directory", [](const fs::path& file) { fs::create_directory(file); }, Errno(EISDIR)},
      {"read-only file",
       [](const fs::path& file) {
         WriteBytes(file, kOldOutput);
         fs::permissions(file, fs::perms::owner_read);
       },
       FileAccessError::ReadOnlyFile},
      {"regular file", [](const fs::path& file) { WriteBytes(file, kOldOutput); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    const fs::path log = folder / "actions.log";
    c.make(log);
    std::uint64_t start = 0;
    EXPECT_EQ(AppendFileContents(log, "line\n", &start), c.expected);
    if (!c.expected && fs::is_regular_file(log)) {
      EXPECT_EQ(ReadBytes(log), std::string(kOldOutput) + "line\n");
      EXPECT_EQ(start, kOldOutput.size());
    } else if (fs::is_regular_file(log)) {
      EXPECT_EQ(ReadBytes(log), kOldOutput);
    }
  }
}

}  // namespace
