#include "journal/ActionLog.h"

#include <unistd.h>

#include <array>
#include <cstdio>

#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "core/LineReader.h"

namespace {

constexpr std::string_view kFolderWord = "folder";
constexpr std::string_view kTreeWord = "tree";
constexpr std::size_t kFieldCount = 7;
constexpr std::size_t kMostFields = 8;  // with the debit date

void AppendEscaped(std::string& line, std::string_view value) {
  for (const char c : value) {
    switch (c) {
      case '\t': line += "\\t"; break;
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      case '\\': line += "\\\\"; break;
      default: line += c;
    }
  }
}

std::optional<std::string> Unescaped(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      text += value[i];
      continue;
    }
    if (++i == value.size()) return std::nullopt;
    switch (value[i]) {
      case 't': text += '\t'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case '\\': text += '\\'; break;
      default: return std::nullopt;
    }
  }
  return text;
}

std::string FormatTime(std::time_t time) {
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::optional<std::time_t> ParseTime(std::string_view text) {
  // 2026-12-19T08:03:39Z
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z')
    return std::nullopt;
  // Digits only, each within its range: a time the log's own writer could not have written
  // back the same (a year of fewer than four digits, a sign, the 13th month) is no entry.
  const auto number = [&text](std::size_t at, std::size_t length, int least, int most) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    if (value < least || value > most) return std::nullopt;
    return value;
  };
  const auto year = number(0, 4, 1970, 9999), month = number(5, 2, 1, 12), day = number(8, 2, 1, 31);
  const auto hour = number(11, 2, 0, 23), minute = number(14, 2, 0, 59), second = number(17, 2, 0, 60);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  std::tm utc{};
  utc.tm_year = *year - 1900;
  utc.tm_mon = *month - 1;
  utc.tm_mday = *day;
  utc.tm_hour = *hour;
  utc.tm_min = *minute;
  utc.tm_sec = *second;
  return timegm(&utc);
}

}  // namespace

std::string FormatActionLogLine(const ActionLogEntry& entry) {
  std::string line = FormatTime(entry.time);
  line += '\t';
  line += entry.action ? ActionLogWord(*entry.action) : entry.withSubfolders ? kTreeWord : kFolderWord;
  for (const std::string& value : {entry.formId, Cp1251ToUtf8(entry.number), Cp1251ToUtf8(entry.date),
                                   entry.path.string(), entry.historyCopy.string()}) {
    line += '\t';
    AppendEscaped(line, value);
  }
  if (!entry.executedOn.empty()) {
    line += '\t';
    AppendEscaped(line, entry.executedOn);
  }
  line += '\n';
  return line;
}

std::optional<ActionLogEntry> ParseActionLogLine(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  std::array<std::string_view, kMostFields> fields;
  std::size_t count = 0;
  while (true) {
    const auto tab = line.find('\t');
    if (count == kMostFields) return std::nullopt;
    fields[count++] = line.substr(0, tab);
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (count < kFieldCount) return std::nullopt;
  ActionLogEntry entry;
  const auto time = ParseTime(fields[0]);
  if (!time) return std::nullopt;
  entry.time = *time;
  entry.withSubfolders = fields[1] == kTreeWord;
  if (fields[1] != kFolderWord && !entry.withSubfolders) {
    entry.action = ActionFromLogWord(fields[1]);
    if (!entry.action) return std::nullopt;
  }
  std::array<std::string, 5> values;
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto value = Unescaped(fields[i + 2]);
    if (!value) return std::nullopt;
    values[i] = std::move(*value);
  }
  auto number = Utf8ToCp1251(values[1]);
  auto date = Utf8ToCp1251(values[2]);
  if (!number || !date) return std::nullopt;
  entry.formId = std::move(values[0]);
  entry.number = std::move(*number);
  entry.date = std::move(*date);
  entry.path = values[3];
  entry.historyCopy = values[4];
  if (entry.path.empty() && entry.historyCopy.empty()) return std::nullopt;
  if (count == kMostFields) {
    auto executedOn = Unescaped(fields[kFieldCount]);
    if (!executedOn || executedOn->empty() || entry.action != JournalAction::Executed) return std::nullopt;
    entry.executedOn = std::move(*executedOn);
  }
  return entry;
}

std::optional<ActionLogReading> ForEachActionLogEntry(const std::filesystem::path& log, std::error_code& error,
                                                     std::uint64_t from,
                                                     const std::function<void(ActionLogEntry&&)>& take) {
  ActionLogReading reading;
  reading.size = from;
  error.clear();
  if (!std::filesystem::exists(log, error)) {
    if (error) return std::nullopt;
    reading.size = 0;
    return reading;
  }
  LineReader reader(kActionLogLineLimit, false);
  if (!reader.Open(log, error, from)) return std::nullopt;
  std::string_view line;
  std::uint64_t start = 0;
  while (true) {
    const LineReader::Step step = reader.Next(line, start);
    if (step == LineReader::Step::End) break;
    if (step == LineReader::Step::Failed) {
      error = reader.Error();
      return std::nullopt;
    }
    if (step == LineReader::Step::TooLong) {
      ++reading.skippedLines;
      ++reading.tooLongLines;
      continue;
    }
    if (auto entry = ParseActionLogLine(line)) {
      entry->offset = start;
      take(std::move(*entry));
    } else if (!line.empty()) {
      ++reading.skippedLines;
    }
  }
  reading.size = reader.Position();
  return reading;
}

std::optional<ActionLogContents> ReadActionLog(const std::filesystem::path& log, std::error_code& error,
                                               std::uint64_t from) {
  ActionLogContents contents;
  const auto reading =
      ForEachActionLogEntry(log, error, from, [&contents](ActionLogEntry&& entry) { contents.entries.push_back(std::move(entry)); });
  if (!reading) return std::nullopt;
  contents.skippedLines = reading->skippedLines;
  contents.size = reading->size;
  return contents;
}

std::error_code AppendActionLogEntry(const std::filesystem::path& log, ActionLogEntry& entry) {
  return AppendActionLogEntries(log, std::span<ActionLogEntry>(&entry, 1));
}

std::error_code AppendActionLogEntries(const std::filesystem::path& log, std::span<ActionLogEntry> entries) {
  if (entries.empty()) return {};
  // A line cut short (a crash while it was written) would swallow the next one, so it is
  // ended first. Only the last byte is read here, not the whole log.
  bool cutShort = false;
  {
    // Through the safe opening, so that a FIFO or a device under the name does not block.
    std::error_code ignored;
    const int fd = OpenRegularFileForReading(log, ignored);
    if (fd >= 0) {
      char last = '\n';
      const off_t end = ::lseek(fd, 0, SEEK_END);
      cutShort = end > 0 && ::pread(fd, &last, 1, end - 1) == 1 && last != '\n';
      ::close(fd);
    }
  }
  std::string block(cutShort ? 1 : 0, '\n');
  std::vector<std::size_t> starts;
  starts.reserve(entries.size());
  for (const ActionLogEntry& entry : entries) {
    starts.push_back(block.size());
    block += FormatActionLogLine(entry);
  }
  std::uint64_t start = 0;
  const std::error_code error = AppendFileContents(log, block, &start);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].offset = start + starts[i];
  return error;
}
