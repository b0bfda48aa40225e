#pragma once
// The action log: the journal's own truth beside the documents, an append-only UTF-8 text
// file with one line per action or recorded folder:
//   time (UTC, 2026-12-19T08:03:39Z) TAB word TAB form TAB number TAB date TAB path TAB history copy
// and, for a payment the bank executed, TAB the day it was debited (DD.MM.YYYY).
// The word is an action's (saved, printed, ...), "folder" for a folder documents were
// opened from or saved to, or "tree" for a folder whose subfolders count too (path is then
// the folder). TAB, line feed, carriage return and
// backslash inside a value are written as \t, \n, \r and \\.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "journal/JournalRecord.h"

struct ActionLogEntry {
  std::time_t time = 0;
  std::optional<JournalAction> action;  // none: a recorded folder
  bool withSubfolders = false;          // of a recorded folder
  std::string formId;
  std::string number;  // Windows-1251, as in the document
  std::string date;    // Windows-1251, as in the document
  std::filesystem::path path;
  std::filesystem::path historyCopy;
  std::string executedOn;  // DD.MM.YYYY: the debit date of an executed payment
  std::uint64_t offset = 0;  // where the line starts in the log: the action's identity
  bool operator==(const ActionLogEntry&) const = default;
};

// The line of an entry, line feed included (the offset is not written).
std::string FormatActionLogLine(const ActionLogEntry& entry);
// nullopt for a line that is not an entry (damaged or from a later program).
std::optional<ActionLogEntry> ParseActionLogLine(std::string_view line);

// The longest line the log takes. The program's own lines are far shorter (two paths and a
// few short values); a longer line is counted as not an entry and passed over unread, so a
// damaged log never takes more memory than this and one block of the file.
inline constexpr std::size_t kActionLogLineLimit = 64 * 1024;

struct ActionLogReading {
  std::size_t skippedLines = 0;  // lines that were not entries, the too long ones included
  std::size_t tooLongLines = 0;  // lines over kActionLogLineLimit
  std::uint64_t size = 0;        // bytes read: the end of the last whole line
};
// Every whole line from `from` on, one entry at a time, as ReadActionLog reads them, without
// keeping the log in memory.
std::optional<ActionLogReading> ForEachActionLogEntry(const std::filesystem::path& log, std::error_code& error,
                                                     std::uint64_t from,
                                                     const std::function<void(ActionLogEntry&&)>& take);

struct ActionLogContents {
  std::vector<ActionLogEntry> entries;
  std::size_t skippedLines = 0;  // lines that were not entries
  std::uint64_t size = 0;        // bytes read: the end of the last whole line
};
// Every whole line from `from` on (a last line without its line feed is being written and is
// left for the next read). A missing log is empty; nullopt with `error` when it cannot be read.
std::optional<ActionLogContents> ReadActionLog(const std::filesystem::path& log, std::error_code& error,
                                               std::uint64_t from = 0);

// Appends the entry's line; `entry.offset` receives where it landed.
std::error_code AppendActionLogEntry(const std::filesystem::path& log, ActionLogEntry& entry);
// Appends the entries' lines in one write, made durable by one fsync; each entry's offset
// receives where its line landed. Nothing is appended for none.
std::error_code AppendActionLogEntries(const std::filesystem::path& log, std::span<ActionLogEntry> entries);
