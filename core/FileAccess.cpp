#include "FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "CodePage.h"

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  bool Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// A file made by mkstemp that is removed again unless it was kept.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& folder, const std::string& stem)
      : path_((folder / ("." + stem + ".XXXXXX")).string()), fd_(::mkstemp(path_.data())) {}
  ~TemporaryFile() {
    fd_.Close();
    if (created_ && !kept_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  FileDescriptor& Descriptor() { return fd_; }
  const std::string& Path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  FileDescriptor fd_;
  bool created_ = fd_.IsOpen();
  bool kept_ = false;
};

std::error_code WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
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

// Makes the rename itself durable; a folder that cannot be synced is not an error.
void SyncFolder(const fs::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.IsOpen()) ::fsync(fd.Get());
}

struct ReasonText {
  int code;
  std::string_view text;
};

constexpr std::array<ReasonText, 10> kReasons = {{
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
}};

constexpr std::string_view kFailedTo = "Не удалось "_w;
constexpr std::string_view kFileOpening = " файл «"_w;
constexpr std::string_view kFileClosing = "»: "_w;

std::string ReasonFor(std::error_code error) {
  for (const auto& reason : kReasons)
    if (error.value() == reason.code) return std::string(reason.text);
  // The system's own wording is plain ASCII in the C locale; anything else is dropped.
  return Utf8ToCp1251(error.message()).value_or(std::to_string(error.value()));
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& file, std::error_code& error) {
  error.clear();
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsOpen()) {
    error = LastError();
    return std::nullopt;
  }
  std::string bytes;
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
  }
  return bytes;
}

std::error_code ReplaceFileContents(const fs::path& file, std::string_view bytes) {
  const fs::path target = RealTarget(file);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  TemporaryFile temporary(folder, target.filename().string());
  FileDescriptor& fd = temporary.Descriptor();
  if (!fd.IsOpen()) return LastError();

  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  if (auto error = WriteAll(fd.Get(), bytes)) return error;
  if (::fchmod(fd.Get(), mode) != 0) return LastError();
  if (::fsync(fd.Get()) != 0) return LastError();
  if (!fd.Close()) return LastError();
  if (::rename(temporary.Path().c_str(), target.c_str()) != 0) return LastError();
  temporary.Keep();
  SyncFolder(folder);
  return {};
}

std::error_code AppendFileContents(const fs::path& file, std::string_view bytes, std::uint64_t* start) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, NewFileMode());
  if (fd < 0) return LastError();
  FileDescriptor descriptor(fd);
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

std::string FileErrorMessage(std::string_view action, const fs::path& file, std::error_code error) {
  return FileErrorMessage(action, file, ReasonFor(error));
}

std::string FileErrorMessage(std::string_view action, const fs::path& file, std::string_view reason) {
  std::string message(kFailedTo);
  message += action;
  message += kFileOpening;
  // File names are UTF-8; one that Windows-1251 cannot spell is shown by its name alone.
  message += Utf8ToCp1251(file.string()).value_or(Utf8ToCp1251(file.filename().string()).value_or(""));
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
