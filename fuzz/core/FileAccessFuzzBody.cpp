#include "fuzz/core/FileAccessFuzzBody.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "core/CodePage.h"
#include "core/FileAccess.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kOld = "old contents\r\n";
constexpr std::string_view kInput = "ID\t0401060\n";

enum class Target { Absent, File, ReadOnly, Folder, Fifo, LinkToInput, DanglingLink, VanishedFolder, Input, Count };

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lays out the target; returns the path handed to the writer.
fs::path Arrange(Target kind, const fs::path& folder, const fs::path& input) {
  const fs::path target = folder / "out.kyd";
  std::error_code ec;
  switch (kind) {
    case Target::Absent: break;
    case Target::File: Write(target, kOld); break;
    case Target::ReadOnly:
      Write(target, kOld);
      fs::permissions(target, fs::perms::owner_read, ec);
      break;
    case Target::Folder: fs::create_directory(target, ec); break;
    case Target::Fifo: ::mkfifo(target.c_str(), 0600); break;
    case Target::LinkToInput: fs::create_symlink(input.filename(), target, ec); break;
    case Target::DanglingLink: fs::create_symlink("nowhere/at-all", target, ec); break;
    case Target::VanishedFolder: return folder / "gone" / "out.kyd";
    case Target::Input: return input;
    case Target::Count: break;
  }
  return target;
}

bool OnlyExpectedNames(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "out.kyd" && name != "in.kyd") return false;
  }
  return true;
}

}  // namespace

std::string FileAccessFuzzCheck(const std::uint8_t* data, std::size_t size, const fs::path& base) {
  if (size < 2) return {};
  // A folder of its own for each input: a folder is swept once per run, at its first write.
  static unsigned long runs = 0;
  const fs::path folder = base / ("run-" + std::to_string(++runs));
  const auto kind = static_cast<Target>(data[0] % static_cast<unsigned>(Target::Count));
  const std::uintmax_t limit = data[1] == 0xFF ? kNoSizeLimit : data[1] * 16u;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  std::error_code ec;
  fs::remove_all(base, ec);
  fs::create_directories(folder, ec);
  const fs::path input = folder / "in.kyd";
  Write(input, kInput);
  const fs::path target = Arrange(kind, folder, input);
  // A temporary file of ours left by a save killed two hours ago: the next write sweeps it.
  const fs::path stale = folder / ".vyr-tmp-0123456789abcdef";
  const bool withStale = (data[1] & 2) != 0;
  if (withStale) {
    Write(stale, "left over");
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2), ec);
  }

  ReplaceOptions options;
  options.inputs = {input};
  options.sync = (data[1] & 1) != 0;
  const std::error_code error = ReplaceFileContents(target, bytes, options);
  if (!options.sync) SyncFileSystemOf(folder);
  std::string broken;
  if (withStale && !error && fs::exists(stale)) broken = "a stale temporary file was not swept";
  fs::remove(stale, ec);
  if (!OnlyExpectedNames(folder)) broken = "a temporary file was left";
  if (Read(input) != kInput) broken = "the input was changed";
  const bool refusable = kind != Target::Absent && kind != Target::File;
  if (error) {
    if (!refusable) broken = "a plain replace failed: " + error.message();
    if (kind == Target::ReadOnly && Read(target) != kOld) broken = "a refused write changed the file";
    // Every reason is worded for the user, never the system's English.
    if (FileErrorReason(error) == error.message()) broken = "a reason without Russian text: " + error.message();
    if (FileErrorMessage("записать"_w, target, error).empty()) broken = "an empty message";
    if (error.message().empty()) broken = "a failure without the system's wording";
  } else {
    if (refusable) broken = "a hostile target was replaced";
    std::error_code readError;
    const auto back = ReadWholeFile(target, readError, limit);
    if (bytes.size() <= limit && (!back || *back != bytes)) broken = "the written bytes did not come back";
    if (bytes.size() > limit && (back || readError != FileAccessError::TooLarge)) broken = "the limit was not kept";
    // The mapped reader gives the same bytes under the same limit.
    const auto mapped = MapWholeFile(target, readError, limit);
    if (bytes.size() <= limit && (!mapped || mapped->Bytes() != bytes || mapped->CurrentSize() != bytes.size()))
      broken = "the mapped bytes differ from the written ones";
    if (bytes.size() > limit && mapped) broken = "the mapped reader did not keep the limit";
  }
  // The log appender on the same target: a refusal leaves it as it was, an append adds the
  // bytes at the end.
  if (kind != Target::Absent && kind != Target::File && kind != Target::Input && kind != Target::LinkToInput) {
    fs::remove_all(folder / "out.kyd", ec);
    const fs::path log = Arrange(kind, folder, input);
    const std::string before = fs::is_regular_file(log) ? Read(log) : "";
    std::uint64_t start = 0;
    const std::error_code appendError = AppendFileContents(log, bytes, &start);
    if (kind == Target::DanglingLink) {
      fs::remove(folder / "nowhere", ec);  // a link that leads nowhere may be followed into a new file
    } else if (!appendError) {
      broken = "a hostile target was appended to";
    } else if (kind == Target::ReadOnly && Read(log) != before) {
      broken = "a refused append changed the file";
    }
  } else if (kind == Target::File) {
    std::uint64_t start = 0;
    const std::string before = Read(target);
    if (AppendFileContents(target, bytes, &start) || Read(target) != before + std::string(bytes) ||
        start != before.size())
      broken = "an append did not land at the end";
  }
  // Names made of the input: recognised as ours only in our own pattern, escaped readably.
  const std::string name(bytes.substr(0, 40));
  if (IsTemporaryFileName(name) && (name.size() != 25 || name.rfind(".vyr-tmp-", 0) != 0))
    broken = "a foreign name taken for a temporary file";
  if (!Utf8ToCp1251(EscapeInvalidUtf8(name)) && Utf8ToCp1251(name)) broken = "escaping spoiled a valid name";
  const std::string wanted = EscapeInvalidUtf8(name).substr(0, 60);
  if (wanted.find('/') == std::string::npos && wanted.find('\0') == std::string::npos && !wanted.empty() &&
      wanted != "." && wanted != ".." && UnusedFileName(folder / wanted).parent_path() != folder)
    broken = "an unused name outside its folder";
  if (UnusedFileName(input) != folder / "in (2).kyd") broken = "the unused name of an existing file";
  // Every reason of the program's own has its Russian text and its system wording.
  for (int code = 1; code <= static_cast<int>(FileAccessError::ShortWrite); ++code) {
    const std::error_code own = static_cast<FileAccessError>(code);
    if (FileErrorReason(own) == own.message() || own.message().empty()) broken = "an own reason without its texts";
  }
  // The plain form writes as the full one does.
  if (!error && kind == Target::File) {
    if (ReplaceFileContents(target, kOld) || Read(target) != kOld) broken = "the plain writer did not write";
  }
  fs::permissions(folder / "out.kyd", fs::perms::owner_all, fs::perm_options::add, ec);
  return broken;
}

void FileAccessFuzzBody(const std::uint8_t* data, std::size_t size) {
  static const fs::path folder = [] {
    char pattern[] = "/tmp/vyr-file-access-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    return fs::path(pattern) / "work";
  }();
  const std::string broken = FileAccessFuzzCheck(data, size, folder);
  if (!broken.empty()) {
    std::fprintf(stderr, "file access fuzzer: %s\n", broken.c_str());
    std::abort();
  }
}
