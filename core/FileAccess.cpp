#include "core/FileAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

#include "core/CodePage.h"
#include "core/FileDescriptor.h"

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

class FileAccessCategoryImpl : public std::error_category {
 public:
  const char* name() const noexcept override { return "vyr-file-access"; }
  std::string message(int value) const override {
    switch (static_cast<FileAccessError>(value)) {
      case FileAccessError::NotARegularFile: return "not a regular file";
      case FileAccessError::ReadOnlyFile: return "the file has no write permission";
      case FileAccessError::SameAsInput: return "the output is one of the input files";
      case FileAccessError::TooLarge: return "the file is too large";
      case FileAccessError::ShortWrite: return "the file was not written whole";
    }
    return "file access error";
  }
};

// Names of temporary files that exist right now, for the signal handler to remove.
// Slots are claimed and freed with atomics only, so the handler may read them at any time.
class LiveTemporaryNames {
 public:
  static constexpr int kSlots = 32;
  static constexpr std::size_t kLongestPath = 4096;

  // The slot holding `path`, or -1 when the path is too long or every slot is taken (the
  // file is then still removed on failures, only not on a signal).
  int Add(const std::string& path) {
    if (path.size() >= kLongestPath) return -1;
    for (int i = 0; i < kSlots; ++i) {
      int expected = kFree;
      if (!slots_[i].state.compare_exchange_strong(expected, kFilling)) continue;
      std::memcpy(slots_[i].path, path.c_str(), path.size() + 1);
      slots_[i].state.store(kLive);
      return i;
    }
    return -1;
  }
  void Remove(int slot) {
    if (slot >= 0) slots_[slot].state.store(kFree);
  }
  // Async-signal-safe.
  void UnlinkAll() {
    for (auto& slot : slots_)
      if (slot.state.load() == kLive) ::unlink(slot.path);
  }

 private:
  static constexpr int kFree = 0, kFilling = 1, kLive = 2;
  struct Slot {
    std::atomic<int> state{kFree};
    char path[kLongestPath];
  };
  Slot slots_[kSlots];
};

LiveTemporaryNames gLiveNames;

extern "C" void RemoveTemporaryFilesAndDie(int signal) {
  const int saved = errno;
  gLiveNames.UnlinkAll();
  ::signal(signal, SIG_DFL);
  errno = saved;
  ::raise(signal);
}

// The handler goes only where the program has none of its own, so the signal still ends
// the program as it would have.
void InstallCleanupOnSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction old {};
      if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO))
        continue;
      struct sigaction action {};
      action.sa_handler = RemoveTemporaryFilesAndDie;
      sigemptyset(&action.sa_mask);
      ::sigaction(signal, &action, nullptr);
    }
  });
}

constexpr std::string_view kTemporaryPrefix = ".vyr-tmp-";
constexpr std::size_t kTemporaryDigits = 16;
constexpr std::time_t kStaleAfterSeconds = 3600;

std::string RandomTemporaryName() {
  unsigned char random[kTemporaryDigits / 2] = {};
  std::size_t got = 0;
  while (got < sizeof random) {
    const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // No random source: the clock and the process still make a name no one can guess
      // beforehand; the exclusive creation guards against the rest.
      const unsigned long long mix = static_cast<unsigned long long>(std::time(nullptr)) * 1000003ULL ^
                                     static_cast<unsigned long long>(::getpid()) ^
                                     reinterpret_cast<std::uintptr_t>(&got);
      std::memcpy(random, &mix, sizeof random);
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name(kTemporaryPrefix);
  for (const unsigned char byte : random) {
    name += kHex[byte >> 4];
    name += kHex[byte & 15];
  }
  return name;
}

// Whether the folder is due a sweep: once per run, and again only after an hour, so that a
// command writing thousands of files into one folder reads its entries once, not once a file.
// Known by device, inode and path, so that a new folder that takes a removed one's inode is
// still swept.
bool SweepDue(int folder, const std::string& path) {
  struct stat info {};
  if (::fstat(folder, &info) != 0) return true;
  static std::mutex mutex;
  static std::map<std::tuple<dev_t, ino_t, std::string>, std::time_t> swept;
  const std::time_t now = std::time(nullptr);
  const std::lock_guard lock(mutex);
  // A run that writes into ever new folders forgets them now and then: at worst a folder is
  // read once more.
  if (swept.size() >= 4096) swept.clear();
  const auto [when, first] = swept.try_emplace({info.st_dev, info.st_ino, path}, now);
  if (first) return true;
  if (now - when->second < kStaleAfterSeconds) return false;
  when->second = now;
  return true;
}

// Removes temporary files of ours older than an hour, left by saves that were killed.
void SweepStaleTemporaryFiles(int folder, const std::string& path) {
  if (!SweepDue(folder, path)) return;
  const int copy = ::dup(folder);
  if (copy < 0) return;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTemporaryFileName(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    if (now - info.st_mtime < kStaleAfterSeconds) continue;
    ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(listing);
}

// The file being written before it takes the target's name: anonymous where the file
// system allows, else under a random name in the target's folder, made exclusively and
// never through a symbolic link. Removed unless committed.
class TemporaryFile {
 public:
  TemporaryFile(int folder, std::string folderPath) : folder_(folder), folderPath_(std::move(folderPath)) {}
  ~TemporaryFile() { Discard(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  std::error_code Open(bool anonymous) {
    if (anonymous) {
      fd_.Reset(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
      if (fd_.IsOpen()) return {};
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return LastError();
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
      if (auto error = Name(RandomTemporaryName())) return error;
      fd_.Reset(::openat(folder_, name_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (fd_.IsOpen()) {
        named_ = true;
        return {};
      }
      const std::error_code error = LastError();
      Forget();
      if (error.value() != EEXIST) return error;
    }
    return {EEXIST, std::generic_category()};
  }

  int Descriptor() const { return fd_.Get(); }
  bool Anonymous() const { return !named_; }

  // Gives an anonymous file a name in the folder (a no-op for a named one).
  std::error_code GiveName() {
    if (named_) return {};
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd_.Get());
    for (int attempt = 0; attempt < 16; ++attempt) {
      if (auto error = Name(RandomTemporaryName())) return error;
      if (::linkat(AT_FDCWD, procPath.c_str(), folder_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          ::linkat(fd_.Get(), "", folder_, name_.c_str(), AT_EMPTY_PATH) == 0) {
        named_ = true;
        return {};
      }
      const std::error_code error = LastError();
      Forget();
      if (error.value() != EEXIST) return error;
    }
    return {EEXIST, std::generic_category()};
  }

  bool Close() { return fd_.Close(); }

  // Gives the written file the name `target` only when nothing has that name yet: EEXIST
  // when something has; another failure of an anonymous file means it cannot be linked here.
  std::error_code ClaimName(const std::string& target) {
    if (!named_) {
      const std::string procPath = "/proc/self/fd/" + std::to_string(fd_.Get());
      if (::linkat(AT_FDCWD, procPath.c_str(), folder_, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return {};
      const std::error_code error = LastError();
      if (error.value() == EEXIST) return error;
      if (::linkat(fd_.Get(), "", folder_, target.c_str(), AT_EMPTY_PATH) == 0) return {};
      return errno == EEXIST ? LastError() : error;
    }
    if (::renameat2(folder_, name_.c_str(), folder_, target.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return LastError();
      // A file system without the exclusive rename: a hard link claims the name as surely.
      if (::linkat(folder_, name_.c_str(), folder_, target.c_str(), 0) != 0) return LastError();
      ::unlinkat(folder_, name_.c_str(), 0);
    }
    named_ = false;
    Forget();
    return {};
  }

  std::error_code CommitAs(const std::string& target) {
    if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return LastError();
    named_ = false;
    Forget();
    return {};
  }

  void Discard() {
    fd_.Close();
    if (named_) ::unlinkat(folder_, name_.c_str(), 0);
    named_ = false;
    Forget();
  }

 private:
  // Claims the name and lists it for removal on a signal before it exists.
  std::error_code Name(std::string name) {
    name_ = std::move(name);
    slot_ = gLiveNames.Add(folderPath_ + "/" + name_);
    return {};
  }
  void Forget() {
    gLiveNames.Remove(slot_);
    slot_ = -1;
    if (!named_) name_.clear();
  }

  int folder_;
  std::string folderPath_;
  FileDescriptor fd_;
  std::string name_;
  bool named_ = false;
  int slot_ = -1;
};

std::error_code WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (written == 0) return FileAccessError::ShortWrite;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

fs::path RealTarget(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
  fs::path real = fs::canonical(file, ec);
  return ec ? file : real;
}

// Why a file of this kind cannot be read or replaced as a file.
std::error_code KindProblem(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return {EISDIR, std::generic_category()};
  if (!S_ISREG(info.st_mode)) return FileAccessError::NotARegularFile;
  return {};
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

struct ReasonText {
  int code;
  std::string_view text;
};

constexpr std::array<ReasonText, 23> kReasons = {{
    {EACCES, "нет прав доступа"_w},
    {EPERM, "нет прав доступа"_w},
    {EROFS, "файловая система доступна только для чтения"_w},
    {ENOSPC, "нет места на диске"_w},
    {EDQUOT, "превышена дисковая квота"_w},
    {EFBIG, "файл слишком велик"_w},
    {ENOENT, "файл или папка не найдены"_w},
    {ENOTDIR, "путь не ведет в папку"_w},
    {EISDIR, "это папка, а не файл"_w},
    {EIO, "ошибка ввода-вывода"_w},
    {ELOOP, "слишком много символических ссылок в пути"_w},
    {ENAMETOOLONG, "слишком длинное имя файла"_w},
    {ENOMEM, "недостаточно памяти"_w},
    {EMFILE, "открыто слишком много файлов"_w},
    {ENFILE, "открыто слишком много файлов"_w},
    {ETXTBSY, "файл занят другой программой"_w},
    {EXDEV, "файл на другой файловой системе"_w},
    {ENXIO, "устройство недоступно"_w},
    {ENODEV, "устройство недоступно"_w},
    {EAGAIN, "файл временно недоступен"_w},
    {EINVAL, "недопустимое имя или действие"_w},
    {ESTALE, "файл на сетевом диске больше недоступен"_w},
    {EOPNOTSUPP, "файловая система не поддерживает это действие"_w},
}};

struct OwnReasonText {
  FileAccessError code;
  std::string_view text;
};

constexpr std::array<OwnReasonText, 5> kOwnReasons = {{
    {FileAccessError::NotARegularFile, "это не обычный файл, а устройство, канал или сокет"_w},
    {FileAccessError::ReadOnlyFile, "файл защищен от записи"_w},
    {FileAccessError::SameAsInput, "это тот же файл, что и исходный"_w},
    {FileAccessError::TooLarge, "файл слишком велик"_w},
    {FileAccessError::ShortWrite, "файл записан не полностью"_w},
}};

constexpr std::string_view kFailedTo = "Не удалось "_w;
constexpr std::string_view kFileOpening = " файл «"_w;
constexpr std::string_view kFileClosing = "»: "_w;

}  // namespace

const std::error_category& FileAccessCategory() {
  static const FileAccessCategoryImpl category;
  return category;
}

std::error_code make_error_code(FileAccessError error) { return {static_cast<int>(error), FileAccessCategory()}; }

bool IsTemporaryFileName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits || name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix)
    return false;
  for (const char c : name.substr(kTemporaryPrefix.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

namespace {

// A regular file opened for reading and what fstat says of it once open; -1 and the reason otherwise.
int OpenRegularFile(const fs::path& file, std::error_code& error, struct stat& info) {
  error.clear();
  // The kind is known before opening, so no FIFO or device is ever opened.
  if (::stat(file.c_str(), &info) != 0) {
    error = LastError();
    return -1;
  }
  if ((error = KindProblem(info))) return -1;
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.IsOpen()) {
    error = LastError();
    return -1;
  }
  // The name may have been swapped for something else in between.
  if (::fstat(fd.Get(), &info) != 0) {
    error = LastError();
    return -1;
  }
  if ((error = KindProblem(info))) return -1;
  // Of the status flags only O_NONBLOCK was asked for: clearing them all leaves a plain read.
  ::fcntl(fd.Get(), F_SETFL, 0);
  return fd.Release();
}

}  // namespace

int OpenRegularFileForReading(const fs::path& file, std::error_code& error) {
  struct stat info {};
  return OpenRegularFile(file, error, info);
}

namespace {

// A regular file opened for reading, with its size, held to `maxBytes` (and to what a size_t
// holds); -1 and the reason otherwise.
int OpenRegularFileWithin(const fs::path& file, std::error_code& error, std::uintmax_t maxBytes, std::size_t& size) {
  struct stat info {};
  FileDescriptor fd(OpenRegularFile(file, error, info));
  if (!fd.IsOpen()) return -1;
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes ||
      static_cast<std::uintmax_t>(info.st_size) > std::numeric_limits<std::size_t>::max()) {
    error = FileAccessError::TooLarge;
    return -1;
  }
  size = static_cast<std::size_t>(info.st_size);
  return fd.Release();
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& file, std::error_code& error, std::uintmax_t maxBytes) {
  std::size_t size = 0;
  FileDescriptor fd(OpenRegularFileWithin(file, error, maxBytes, size));
  if (!fd.IsOpen()) return std::nullopt;
  std::string bytes;
  bytes.reserve(size);
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = LastError();
      return std::nullopt;
    }
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() > maxBytes) {
      error = FileAccessError::TooLarge;
      return std::nullopt;
    }
  }
  return bytes;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      fd_(std::exchange(other.fd_, -1)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

MappedFile::~MappedFile() { Release(); }

void MappedFile::Release() {
  if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
  if (fd_ >= 0) ::close(fd_);
  data_ = nullptr;
  size_ = 0;
  fd_ = -1;
}

std::size_t MappedFile::CurrentSize() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || info.st_size < 0) return 0;
  return std::min(size_, static_cast<std::size_t>(info.st_size));
}

std::optional<MappedFile> MapWholeFile(const fs::path& file, std::error_code& error, std::uintmax_t maxBytes) {
  std::size_t size = 0;
  FileDescriptor fd(OpenRegularFileWithin(file, error, maxBytes, size));
  if (!fd.IsOpen()) return std::nullopt;
  MappedFile mapped;
  mapped.size_ = size;
  // An empty file has nothing to map; its view is empty.
  if (mapped.size_ > 0) {
    // The pages are read ahead at once: the readers walk the whole file.
    void* data = ::mmap(nullptr, mapped.size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.Get(), 0);
    if (data == MAP_FAILED) {
      error = LastError();
      return std::nullopt;
    }
    mapped.data_ = static_cast<const char*>(data);
  }
  mapped.fd_ = fd.Release();
  return mapped;
}

std::error_code ReplaceFileContents(const fs::path& file, std::string_view bytes) {
  return ReplaceFileContents(file, bytes, ReplaceOptions{});
}

std::error_code ReplaceFileContents(const fs::path& file, std::string_view bytes, const ReplaceOptions& options) {
  return ReplaceFileContentsBy(
      file, [bytes](const ByteSink& sink) { return sink(bytes); }, options);
}

std::error_code ReplaceFileContentsBy(const fs::path& file, const std::function<std::error_code(const ByteSink&)>& produce,
                                      const ReplaceOptions& options) {
  InstallCleanupOnSignals();
  const fs::path target = RealTarget(file);
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return {EISDIR, std::generic_category()};
  std::error_code ec;
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.IsOpen()) return LastError();
  const fs::path absoluteFolder = fs::absolute(folder, ec);

  struct stat old {};
  const bool exists = ::fstatat(directory.Get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return LastError();
  if (exists) {
    // A link left here is one that leads nowhere; it is not replaced by a file.
    if (S_ISLNK(old.st_mode)) return {ENOENT, std::generic_category()};
    if (auto problem = KindProblem(old)) return problem;
    // Decided by the mode bits, so that root does not overwrite a protected file either.
    if ((old.st_mode & 0222) == 0) return FileAccessError::ReadOnlyFile;
    for (const fs::path& input : options.inputs) {
      struct stat in {};
      if (::stat(input.c_str(), &in) == 0 && SameFile(in, old)) return FileAccessError::SameAsInput;
    }
  }
  const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
  SweepStaleTemporaryFiles(directory.Get(), (ec ? folder : absoluteFolder).string());

  TemporaryFile temporary(directory.Get(), (ec ? folder : absoluteFolder).string());
  for (const bool anonymous : {true, false}) {
    if (auto error = temporary.Open(anonymous)) return error;
    const int fd = temporary.Descriptor();
    // Small parts are gathered into writes of a megabyte.
    constexpr std::size_t kWriteBlock = std::size_t{1} << 20;
    std::string pending;
    std::uintmax_t size = 0;
    const ByteSink sink = [fd, &pending, &size](std::string_view part) -> std::error_code {
      size += part.size();
      if (pending.size() + part.size() < kWriteBlock) {
        pending.append(part);
        return {};
      }
      if (auto error = WriteAll(fd, pending)) return error;
      pending.clear();
      return WriteAll(fd, part);
    };
    if (auto error = produce(sink)) return error;
    if (auto error = WriteAll(fd, pending)) return error;
    struct stat written {};
    if (::fstat(fd, &written) != 0) return LastError();
    if (static_cast<std::uintmax_t>(written.st_size) != size) return FileAccessError::ShortWrite;
    if (::fchmod(fd, mode) != 0) return LastError();
    // A file root replaces keeps its owner; a user cannot give files away, which is fine.
    if (exists && (old.st_uid != written.st_uid || old.st_gid != written.st_gid))
      if (::fchown(fd, old.st_uid, old.st_gid) != 0) ::fchmod(fd, mode & 0777);
    if (options.sync && ::fsync(fd) != 0) return LastError();
    if (!temporary.Anonymous() || !temporary.GiveName()) break;
    // Without /proc nor the right to link by descriptor the anonymous file cannot be
    // named: write once more into a named one.
    temporary.Discard();
  }
  if (!temporary.Close()) return LastError();
  if (auto error = temporary.CommitAs(name)) return error;
  if (options.sync) ::fsync(directory.Get());
  return {};
}

fs::path NumberedFileName(const fs::path& wanted, int number) {
  if (number <= 1) return wanted;
  return wanted.parent_path() / (wanted.stem().string() + " (" + std::to_string(number) + ")" + wanted.extension().string());
}

void SweepStaleTemporaryFiles(const fs::path& folder) {
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder, ec);
  if (directory.IsOpen()) SweepStaleTemporaryFiles(directory.Get(), (ec ? folder : absolute).string());
}

std::optional<fs::path> WriteNewFile(const fs::path& wanted, std::string_view bytes, std::error_code& error,
                                     const NewFileOptions& options, int* number) {
  InstallCleanupOnSignals();
  error.clear();
  const std::string name = wanted.filename().string();
  if (name.empty() || name == "." || name == "..") {
    error = {EISDIR, std::generic_category()};
    return std::nullopt;
  }
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.IsOpen()) {
    error = LastError();
    return std::nullopt;
  }
  std::error_code ec;
  const fs::path absoluteFolder = fs::absolute(folder, ec);
  if (options.sweep) SweepStaleTemporaryFiles(directory.Get(), (ec ? folder : absoluteFolder).string());
  TemporaryFile temporary(directory.Get(), (ec ? folder : absoluteFolder).string());
  int taken = std::max(number ? *number : 1, 1);
  for (const bool anonymous : {true, false}) {
    if ((error = temporary.Open(anonymous))) return std::nullopt;
    const int fd = temporary.Descriptor();
    if ((error = WriteAll(fd, bytes))) return std::nullopt;
    struct stat written {};
    if (::fstat(fd, &written) != 0) {
      error = LastError();
      return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(written.st_size) != bytes.size()) {
      error = FileAccessError::ShortWrite;
      return std::nullopt;
    }
    if (::fchmod(fd, NewFileMode()) != 0 || (options.sync && ::fsync(fd) != 0)) {
      error = LastError();
      return std::nullopt;
    }
    for (;; ++taken) {
      const fs::path candidate = NumberedFileName(wanted, taken);
      error = temporary.ClaimName(candidate.filename().string());
      if (!error) {
        temporary.Discard();  // the descriptor (and, for a named file, nothing else)
        if (options.sync) ::fsync(directory.Get());
        if (number) *number = taken;
        return candidate;
      }
      if (error.value() != EEXIST || taken == std::numeric_limits<int>::max()) break;
    }
    // An anonymous file that cannot be linked here: write once more into a named one.
    if (!temporary.Anonymous()) return std::nullopt;
    temporary.Discard();
  }
  return std::nullopt;
}

std::error_code AppendFileContents(const fs::path& file, std::string_view bytes, std::uint64_t* start) {
  // Opened without waiting (a FIFO under the name would block), and only a regular file
  // with a write permission bit is appended to.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, NewFileMode());
  if (fd < 0) return errno == ENXIO ? std::error_code(FileAccessError::NotARegularFile) : LastError();
  FileDescriptor descriptor(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return LastError();
  if (auto problem = KindProblem(info)) return problem;
  if ((info.st_mode & 0222) == 0) return FileAccessError::ReadOnlyFile;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // One write() call: with O_APPEND the kernel puts it at the end as a whole, so lines of
  // programs appending at the same time do not interleave.
  const ssize_t written = ::write(descriptor.Get(), bytes.data(), bytes.size());
  if (written < 0) return LastError();
  const off_t end = ::lseek(descriptor.Get(), 0, SEEK_CUR);
  if (start && end >= written) *start = static_cast<std::uint64_t>(end - written);
  if (static_cast<std::size_t>(written) < bytes.size())
    if (auto error = WriteAll(descriptor.Get(), bytes.substr(static_cast<std::size_t>(written)))) return error;
  if (::fsync(descriptor.Get()) != 0) return LastError();
  if (!descriptor.Close()) return LastError();
  return {};
}

std::error_code RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return LastError();
  // A file system without the exclusive rename: a hard link takes the name as surely.
  if (::link(from.c_str(), to.c_str()) != 0) return LastError();
  ::unlink(from.c_str());
  return {};
}

std::error_code SyncFileSystemOf(const fs::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.IsOpen()) return LastError();
  if (::syncfs(fd.Get()) != 0) return LastError();
  return {};
}

std::string FileErrorReason(std::error_code error) {
  if (error.category() == FileAccessCategory()) {
    for (const auto& reason : kOwnReasons)
      if (error.value() == static_cast<int>(reason.code)) return std::string(reason.text);
  } else {
    for (const auto& reason : kReasons)
      if (error.value() == reason.code) return std::string(reason.text);
  }
  // The system's own wording is plain ASCII in the C locale; anything else is dropped.
  return Utf8ToCp1251(error.message()).value_or(std::to_string(error.value()));
}

std::string FileErrorMessage(std::string_view action, const fs::path& file, std::error_code error) {
  return FileErrorMessage(action, file, FileErrorReason(error));
}

std::string FileErrorMessage(std::string_view action, const fs::path& file, std::string_view reason) {
  std::string message(kFailedTo);
  message += action;
  message += kFileOpening;
  // Bytes that are not UTF-8 are shown as "\xNN"; a name that Windows-1251 cannot spell
  // otherwise is shown by its file name alone.
  const std::string whole = EscapeInvalidUtf8(file.string());
  message += Utf8ToCp1251(whole).value_or(Utf8ToCp1251(EscapeInvalidUtf8(file.filename().string())).value_or(""));
  message += kFileClosing;
  message += reason;
  return message;
}

std::filesystem::path UnusedFileName(const std::filesystem::path& wanted) {
  std::error_code error;
  if (!std::filesystem::exists(wanted, error)) return wanted;
  const std::string stem = wanted.stem().string();
  const std::string extension = wanted.extension().string();
  for (int number = 2;; ++number) {
    std::filesystem::path candidate = wanted.parent_path() / (stem + " (" + std::to_string(number) + ")" + extension);
    if (!std::filesystem::exists(candidate, error)) return candidate;
  }
}
