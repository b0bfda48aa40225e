#include "fuzz/journal/ActionLogFuzzBody.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "journal/ActionLog.h"
#include "core/FileAccess.h"

namespace fs = std::filesystem;

namespace {

std::size_t NonEmptyLines(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t feed = text.find('\n', position);
    if (feed > position) ++lines;
    position = feed + 1;
  }
  return lines;
}

std::string CheckEntries(std::string_view bytes, const ActionLogContents& contents) {
  if (contents.size > bytes.size()) return "more bytes read than the log holds";
  if (contents.size > 0 && bytes[contents.size - 1] != '\n') return "the read ended inside a line";
  if (bytes.find('\n', contents.size) != std::string_view::npos) return "a whole line was left unread";
  if (contents.entries.size() + contents.skippedLines != NonEmptyLines(bytes.substr(0, contents.size)))
    return "lines were neither entries nor counted as skipped";
  std::uint64_t previous = 0;
  for (std::size_t i = 0; i < contents.entries.size(); ++i) {
    const ActionLogEntry& entry = contents.entries[i];
    if (entry.offset >= contents.size) return "an entry beyond the end read";
    if (entry.offset > 0 && bytes[entry.offset - 1] != '\n') return "an entry that does not start a line";
    if (i > 0 && entry.offset <= previous) return "entries out of their order in the file";
    previous = entry.offset;
    const std::string line = FormatActionLogLine(entry);
    if (line.empty() || line.back() != '\n' || std::count(line.begin(), line.end(), '\n') != 1)
      return "an entry written as other than one line";
    auto back = ParseActionLogLine(line);
    if (!back) return "a written entry does not read back";
    back->offset = entry.offset;
    if (*back != entry) return "an entry changed on writing and reading";
  }
  return {};
}

}  // namespace

std::string ActionLogFuzzCheck(const std::uint8_t* data, std::size_t size, const fs::path& file) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto error = ReplaceFileContents(file, bytes, ReplaceOptions{{}, false})) return "the log could not be laid out";
  std::error_code error;
  const auto whole = ReadActionLog(file, error);
  if (!whole) return "a regular log could not be read: " + error.message();
  if (std::string broken = CheckEntries(bytes, *whole); !broken.empty()) return broken;

  // Read on from an entry (as the journal does after its last known offset): the same tail.
  for (std::size_t i = 0; i < whole->entries.size(); i += 1 + whole->entries.size() / 8) {
    const auto tail = ReadActionLog(file, error, whole->entries[i].offset);
    if (!tail) return "a read from an entry failed";
    if (tail->size != whole->size) return "a read from an entry ended elsewhere";
    if (!std::equal(tail->entries.begin(), tail->entries.end(), whole->entries.begin() + static_cast<long>(i),
                    whole->entries.end()))
      return "a read from an entry gave another tail";
  }

  // An append keeps every byte that was there and lands as a whole line of its own.
  ActionLogEntry added;
  added.time = 1'797'670'000;
  added.action = JournalAction::Saved;
  added.formId = "0401060";
  added.path = "/fuzz/doc\tname\\1.kyd";
  if (!whole->entries.empty()) added = whole->entries.back();
  if (AppendActionLogEntry(file, added)) return "an append to a regular log failed";
  auto after = ReadWholeFile(file, error);
  if (!after) return "the appended log could not be read";
  if (after->compare(0, bytes.size(), bytes) != 0) return "an append changed what was there";
  const auto again = ReadActionLog(file, error);
  if (!again || again->entries.empty()) return "the appended entry was not read";
  if (again->size != after->size()) return "the appended line is not whole";
  ActionLogEntry last = again->entries.back();
  if (last.offset != added.offset) return "the appended entry is not where the append said";
  if (last != added) return "the appended entry changed";
  return {};
}

void ActionLogFuzzBody(const std::uint8_t* data, std::size_t size) {
  static const fs::path file = [] {
    // In memory where there is a tmpfs: every append is synced.
    std::string pattern = fs::is_directory("/dev/shm") ? "/dev/shm/vyr-action-log-fuzz-XXXXXX"
                                                         : "/tmp/vyr-action-log-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern) / "actions.log";
  }();
  const std::string broken = ActionLogFuzzCheck(data, size, file);
  if (!broken.empty()) {
    std::fprintf(stderr, "action log fuzzer: %s\n", broken.c_str());
    std::abort();
  }
}
