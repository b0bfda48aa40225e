#pragma once
// The journal of documents: an index (SQLite, one file in the journal's data place) over the
// documents the program saved, printed, exported or imported, and over its action log.
// The documents and the action log are the truth; the index is rebuilt from them, the
// history folder and the recorded folders whenever it is missing, damaged or older.
// One Journal is one connection: a thread uses its own. The window and a command-line run
// share the index (WAL, writes in transactions, a busy index waited for, then reported).
// Texts are Windows-1251.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "journal/ActionLog.h"
#include "store/DocumentFile.h"
#include "journal/JournalRecord.h"

class SqliteStatement;

inline constexpr std::string_view kJournalDatabaseName = "journal.sqlite";
inline constexpr std::string_view kActionLogName = "actions.log";
// How many actions a command hands to RecordAll at once: one fsync of the log and one
// transaction of the index for each block, and never more than a block in memory.
inline constexpr std::size_t kJournalBlock = 1000;

// One thing done with a document.
struct JournalEvent {
  JournalAction action = JournalAction::Saved;
  std::time_t time = 0;
  std::filesystem::path document;     // empty for a document never saved
  std::filesystem::path historyCopy;  // empty when none was made
  DocumentContent content;            // what the document held
};

// The table's columns, for sorting.
enum class JournalColumn { Date, Number, Form, Recipient, RecipientInn, Sum, Purpose, LastAction };

struct JournalFilter {
  std::string search;  // words (Windows-1251): each must begin a word of names, purpose, INN or account
  int fromDay = 0;     // YYYYMMDD, 0 for open
  int toDay = 0;
  bool undatedOnly = false;  // only documents without a date
  std::string formId;                    // empty for every form
  std::optional<JournalAction> lastAction;
  // Payment orders dated up to this day (YYYYMMDD) whose last action is not «исполнен»; 0 for off.
  int notExecutedUpToDay = 0;
  // The documents of one organisation: the payment orders it pays and the payment requests
  // it issues (its INN as the payer of an order, as the recipient of a request); empty for all.
  std::string ownInn;
  JournalColumn sortBy = JournalColumn::Date;
  bool descending = true;
  std::size_t offset = 0;
  std::size_t limit = 0;  // 0 for every row
};

struct JournalTotals {
  std::size_t count = 0;
  std::int64_t sumKopecks = 0;
};

struct JournalDayCount {
  int day = 0;  // YYYYMMDD, 0 for documents without a date
  std::size_t count = 0;
};

struct JournalActionRow {
  std::uint64_t id = 0;  // the line's offset in the action log
  std::time_t time = 0;
  JournalAction action = JournalAction::Saved;
  std::filesystem::path document;
  std::filesystem::path historyCopy;
  std::string formId, number, date;
  bool operator==(const JournalActionRow&) const = default;
};

// One line of the payment report: a recipient (by KBK for tax payments) in one month.
struct PaymentReportLine {
  bool taxPayment = false;
  std::string kbk;
  std::string recipientName;
  std::string recipientInn;
  int month = 0;  // YYYYMM
  std::size_t count = 0;
  std::int64_t sumKopecks = 0;
};

struct RebuildSources {
  std::filesystem::path historyFolder;
  std::vector<std::filesystem::path> extraFolders;  // searched with their subfolders, then recorded
};

struct RebuildOutcome {
  bool completed = false;
  bool stopped = false;
  std::size_t documents = 0;
  std::size_t unreadable = 0;
  std::size_t actions = 0;
  std::size_t skippedLogLines = 0;
  std::string error;  // for the user, when not completed
};

class Journal {
 public:
  // Opens the index in `folder` (created when missing, with the folder), or reads it only
  // when the folder cannot be written. A damaged index is moved aside (named with the date)
  // and a new one made; then, as when it was missing or older, NeedsRebuild() is true.
  // nullptr with `error` when there is no index at all.
  static std::unique_ptr<Journal> Open(const std::filesystem::path& folder, std::string* error);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  bool ReadOnly() const { return readOnly_; }
  // True until a rebuild (by this or another connection) has run to its end.
  bool NeedsRebuild() const;
  // What the user is told about the opening (the damaged index moved aside, read only); empty
  // when there is nothing to say.
  const std::string& Notice() const { return notice_; }
  const std::filesystem::path& Folder() const { return folder_; }
  // How long a write waits for another program's transaction (5 seconds unless set).
  void SetBusyTimeout(int milliseconds);
  // This connection reads through a memory map of the index, of 256 MB unless set (0: none).
  // A run that reads each page once (a statement's lookups) gains nothing from it, and every
  // page mapped counts in its memory.
  void SetReadMapBytes(std::int64_t bytes);
  std::filesystem::path LogPath() const;
  std::filesystem::path DatabasePath() const;

  // The action goes into the log, then into the index (document row, action row, last action).
  // False with `error` when it was not recorded; when only the index was busy or damaged,
  // the log holds it and the next rebuild brings it in.
  bool Record(JournalEvent event, std::string* error);
  // Many actions at once (the documents of one command): their lines go into the log in one
  // block made durable by one fsync, then into the index in one transaction. False with
  // `error` as Record; the log holds the block even when the index did not take it.
  bool RecordAll(std::vector<JournalEvent> events, std::string* error);
  // A folder documents were opened from or saved to (with its subfolders: a folder given to
  // the rebuild); logged once.
  bool RecordFolder(const std::filesystem::path& folder, std::string* error, bool withSubfolders = false);
  // The bank executed a document of the journal (a row Find gave) on `executedOn` (DD.MM.YYYY):
  // unless it was marked executed before, the action goes into the log with that day, then into
  // the index, the test and the mark one step under the index's write lock, so that two programs
  // marking at once mark it once. `marked` tells whether this call marked it. The file is not
  // touched.
  bool RecordExecuted(const JournalDocument& document, std::time_t time, const std::string& executedOn,
                      std::string* error, bool* marked = nullptr);
  // The same for many documents in one step: one transaction, their lines in one block of the
  // log made durable by one fsync. `marked` receives, for each, whether this call marked it
  // (a document twice in `marks` is marked once).
  struct ExecutedMark {
    JournalDocument document;
    std::string executedOn;  // DD.MM.YYYY
  };
  bool RecordExecutedAll(std::span<const ExecutedMark> marks, std::time_t time, std::string* error,
                         std::vector<bool>* marked = nullptr);
  // The documents (their paths, originals and history copies) that have had the action.
  std::unordered_set<std::string> PathsWithAction(JournalAction action, std::string* error = nullptr);

  // The index made anew from the action log, the history folder, the recorded folders and the
  // extra folders, beside the index in use, which it replaces whole in one transaction at the
  // end: other connections read the old index or the new one, never a part. An index found
  // damaged on the way is set aside (as at opening) and the rebuild runs again on a new one.
  // `progress` hears (done, total) documents; `stop` ends it early, the index as it was.
  RebuildOutcome Rebuild(const RebuildSources& sources,
                         const std::function<void(std::size_t done, std::size_t total)>& progress = {},
                         const std::atomic<bool>* stop = nullptr);

  std::vector<JournalDocument> Find(const JournalFilter& filter, std::string* error = nullptr);
  // The documents Find gives, one at a time and none of them held, each with its row in the
  // index. False with `error` when the index could not be read.
  bool ForEach(const JournalFilter& filter, const std::function<void(std::int64_t row, JournalDocument&& document)>& take,
               std::string* error = nullptr);
  // The documents of one form with a day and a sum, in Find's order (the newest row first
  // among those of one day), each with its row: many lookups with one prepared query. It reads
  // the connection it was made on: made anew after this journal has written.
  class DayAndSumLookup {
   public:
    DayAndSumLookup(DayAndSumLookup&&) noexcept;
    DayAndSumLookup& operator=(DayAndSumLookup&&) noexcept;
    ~DayAndSumLookup();
    // False with `error` when the index could not be read.
    bool Find(int day, std::int64_t sumKopecks, std::vector<std::pair<std::int64_t, JournalDocument>>& found,
              std::string* error);

   private:
    friend class Journal;
    DayAndSumLookup(Journal& journal, std::string_view formId);
    Journal* journal_;
    std::string formId_;
    std::unique_ptr<SqliteStatement> statement_;
  };
  DayAndSumLookup LookupByDayAndSum(std::string_view formId);
  JournalTotals Totals(const JournalFilter& filter, std::string* error = nullptr);
  // Documents per day (filter's search, form and action; its period is ignored).
  std::vector<JournalDayCount> Days(const JournalFilter& filter, std::string* error = nullptr);
  std::vector<JournalActionRow> Actions(std::string* error = nullptr);
  std::vector<std::filesystem::path> Folders(std::string* error = nullptr);
  // Readable documents dated fromDay..toDay, by recipient (KBK for tax payments) and month.
  // `ownInn`: one organisation's documents only, as JournalFilter::ownInn; empty for all.
  std::vector<PaymentReportLine> PaymentReport(int fromDay, int toDay, std::string* error = nullptr,
                                               std::string_view ownInn = {});

  class Connection;

 private:
  Journal(std::filesystem::path folder, std::unique_ptr<Connection> connection);
  bool WriteEvent(const JournalEvent& event, const ActionLogEntry& entry, std::string* error);
  // The event's paths as the journal keeps them and its log line; false with `error` when it
  // names no document.
  bool PrepareEvent(JournalEvent& event, ActionLogEntry& entry, std::string* error) const;
  bool WriteDocumentAction(const JournalDocument& document, const ActionLogEntry& entry, std::string* error);
  // Moves a damaged index aside (named with the date), says so in Notice() and opens a new one.
  bool SetDamagedIndexAside(std::string* error);
  RebuildOutcome RebuildOnce(const RebuildSources& sources,
                             const std::function<void(std::size_t done, std::size_t total)>& progress,
                             const std::atomic<bool>* stop);
  // Notes a result that means damage of the index file.
  int Checked(int result);
  // The connection, reopened first when the index file has been replaced by a new one.
  Connection& Db() const;
  void RememberIndexFile() const;

  std::filesystem::path folder_;
  std::unique_ptr<Connection> db_;
  bool readOnly_ = false;
  mutable bool needsRebuild_ = false;
  // Whether the index keeps its counts per day (an older index open only for reading does not).
  bool dayCounts_ = true;
  bool damageMet_ = false;
  mutable unsigned long long indexDevice_ = 0, indexInode_ = 0;  // of the file the connection has open
  std::string notice_;
};

// The key of the settings that holds after how many days (3 unless set) an order not yet
// executed by a statement is listed by the journal's filter «Не исполнены».
inline constexpr std::string_view kNotExecutedSection = "Journal";
inline constexpr std::string_view kNotExecutedDaysKey = "NotExecutedDays";
inline constexpr int kNotExecutedDaysDefault = 3;
// YYYYMMDD of the local day `days` days before `now`.
int DayBefore(std::time_t now, int days);

// The FTS5 query of a user's search text: each run of letters and digits becomes a quoted
// prefix term, all of them required; empty when the text has none. UTF-8 in, UTF-8 out.
std::string FullTextQuery(std::string_view utf8Search);
