#pragma once
// Whole-file reads and atomic replacement of a file's contents, shared by every file the
// program reads or saves (documents, history copies, vocabularies, settings, templates,
// PDF files), with failure reasons worded for the user (Windows-1251).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Reasons of the program's own, beside the system's error numbers.
enum class FileAccessError {
  NotARegularFile = 1,  // a device, FIFO or socket where a file is wanted
  ReadOnlyFile,         // an existing target without any write permission bit
  SameAsInput,          // the output is one of the files being read
  TooLarge,             // larger than the reader takes
  ShortWrite,           // the written file does not have the size it should
};
const std::error_category& FileAccessCategory();
std::error_code make_error_code(FileAccessError error);
template <>
struct std::is_error_code_enum<FileAccessError> : std::true_type {};

inline constexpr std::uintmax_t kNoSizeLimit = std::numeric_limits<std::uintmax_t>::max();

// The bytes of a regular file of at most `maxBytes` bytes; nullopt with `error` set when
// it cannot be read. Anything else (a folder, device, FIFO or socket) is refused without
// waiting on it.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::error_code& error,
                                         std::uintmax_t maxBytes = kNoSizeLimit);

// A descriptor open for reading on a regular file (blocking reads, close-on-exec), or -1
// with `error` set; the same refusals as ReadWholeFile. The caller closes it.
int OpenRegularFileForReading(const std::filesystem::path& file, std::error_code& error);

// A read-only map of a regular file of at most `maxBytes` bytes, for readers that walk a
// large file once (the bank directory): no copy of the bytes is made. Opened with the same
// refusals as ReadWholeFile. The view holds the file as long as the map lives; a file cut
// short meanwhile must not be read past its new end, which CurrentSize() tells.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::string_view Bytes() const { return {data_, size_}; }
  // The file's size now (0 when it can no longer be asked), never more than the map's.
  std::size_t CurrentSize() const;

 private:
  friend std::optional<MappedFile> MapWholeFile(const std::filesystem::path&, std::error_code&, std::uintmax_t);
  void Release();
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  int fd_ = -1;
};
std::optional<MappedFile> MapWholeFile(const std::filesystem::path& file, std::error_code& error,
                                       std::uintmax_t maxBytes = kNoSizeLimit);

struct ReplaceOptions {
  // Files the output must not be (compared by device and inode, through links).
  std::vector<std::filesystem::path> inputs;
  // False for writers of many files at once, which call SyncFileSystemOf at the end.
  bool sync = true;
};

// Writes the bytes to a temporary file in the target's folder (an anonymous one where the
// file system allows, else one of an unpredictable name made exclusively) and renames it
// over the target, so the target is either the old file or the complete new one. The
// target must be a regular file with a write permission bit, or absent; a target reached
// through a symbolic link is replaced where it really lives, and an existing target keeps
// its permissions. Every write and the final size are checked and the data synced before
// the rename; on a failure, SIGINT, SIGTERM or SIGHUP the temporary file is removed.
// Stale temporary files of ours, older than an hour, are swept from the folder.
// Returns the failure, or an empty code.
std::error_code ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes);
std::error_code ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes,
                                    const ReplaceOptions& options);
// Takes the next part of a file being written; a failure stops the write.
using ByteSink = std::function<std::error_code(std::string_view part)>;
// The same with the contents made part by part by `produce`, so that a large file is never
// held in memory whole. `produce` is called again from the start when the first temporary
// file cannot be used; a failure it returns is the write's, and the target stays as it was.
std::error_code ReplaceFileContentsBy(const std::filesystem::path& file,
                                      const std::function<std::error_code(const ByteSink& sink)>& produce,
                                      const ReplaceOptions& options = {});

// Renames `from` to `to` unless something has that name (EEXIST then); never replaces.
std::error_code RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes every earlier write to the file system holding `folder` durable.
std::error_code SyncFileSystemOf(const std::filesystem::path& folder);

// True for names of the temporary files the writer makes (".vyr-tmp-" and 16 hex digits).
bool IsTemporaryFileName(std::string_view name);

// `wanted` when no file of that name exists, otherwise the first free "name (2).ext",
// "name (3).ext", ... in the same folder.
std::filesystem::path UnusedFileName(const std::filesystem::path& wanted);

// "name.ext" for 1, "name (N).ext" for N above it.
std::filesystem::path NumberedFileName(const std::filesystem::path& wanted, int number);

struct NewFileOptions {
  // False for writers of many files at once, which call SyncFileSystemOf at the end.
  bool sync = true;
  // False for writers of many files into one folder, which call SweepStaleTemporaryFiles
  // once before the first.
  bool sweep = true;
};

// Writes the bytes as a new file: under `wanted`, or, when anything at all has that name (a
// file, a folder, a link even one that leads nowhere), under the first free "name (N).ext".
// The complete file takes its name in one step that fails when the name is taken, so two
// programs writing into one folder at once never take one name and nothing is replaced.
// `number` (when given) is where the search starts (1 for the plain name) and receives the
// number taken, so that a writer of many files of one name does not search from the start.
// Written and synced as ReplaceFileContents writes. The path written, or nullopt with `error`.
std::optional<std::filesystem::path> WriteNewFile(const std::filesystem::path& wanted, std::string_view bytes,
                                                  std::error_code& error, const NewFileOptions& options = {},
                                                  int* number = nullptr);

// Removes temporary files of ours older than an hour (left by saves that were killed) from
// the folder. Every writer calls it; a folder is swept once per run (again only after an
// hour), however many files are written into it.
void SweepStaleTemporaryFiles(const std::filesystem::path& folder);

// The reason alone, in Russian (Windows-1251).
std::string FileErrorReason(std::error_code error);

// "Не удалось <action> файл «<path>»: <reason>" in Windows-1251.
std::string FileErrorMessage(std::string_view action, const std::filesystem::path& file,
                             std::error_code error);
// The same with a reason of the caller's own (Windows-1251).
std::string FileErrorMessage(std::string_view action, const std::filesystem::path& file, std::string_view reason);

// Adds the bytes at the end of the file (created when missing) in one write with
// O_APPEND, then syncs it: for append-only logs, where several programs add lines to one
// file and a rewrite of the whole file would race with the others. `start` (when given)
// receives the offset at which the bytes landed. Returns the failure.
std::error_code AppendFileContents(const std::filesystem::path& file, std::string_view bytes,
                                   std::uint64_t* start = nullptr);
