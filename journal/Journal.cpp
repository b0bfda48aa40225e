#include "journal/Journal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <map>

#include <unordered_map>
#include <unordered_set>

#include "core/Clock.h"
#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"
#include "journal/JournalSchema.h"
#include "journal/SqliteConnection.h"

namespace fs = std::filesystem;

// Defined here because the class owns its connection through a unique_ptr, which needs the
// complete type only where the constructor and destructor are compiled.
class Journal::Connection : public SqliteConnection {};

namespace {

// How long a write waits for another program's transaction before it gives up.
constexpr int kBusyMilliseconds = 5000;
// Documents written per transaction of a rebuild: others may write between them.
constexpr std::size_t kRebuildBatch = 2000;
// Compared after the file's extension is lowered, so this has to stay in lower case.
constexpr std::string_view kDocumentExtension = ".kyd";
// The SQL in NeedsRebuild and OpenWritable spells this key out as a literal, so the three must
// change together.
constexpr std::string_view kRebuiltKey = "rebuilt";
constexpr std::string_view kReadFailure = "Не удалось прочитать журнал документов"_w;

// The index holds UTF-8 while document fields in memory are Windows-1251; these two convert at
// that border. Text that does not fit Windows-1251 comes back as an empty string, not as an error.
std::string Utf8(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }
std::string Cp1251(const std::string& utf8) { return Utf8ToCp1251(utf8).value_or(std::string()); }

// The one spelling of a path in the journal: absolute, without "." and "..".
fs::path JournalPath(const fs::path& path) {
  // An empty path has to stay empty: Record and WriteEvent recognise a missing original or a
  // missing copy by it.
  if (path.empty()) return {};
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  // With the current folder /home/u, "a/../b.kyd" becomes "/home/u/b.kyd". The work is on the text
  // alone, so symbolic links are not resolved and a file reached through a link is a second path.
  // If the absolute path cannot be found, the given one is normalised as it stands.
  return (error ? path : absolute).lexically_normal();
}

// The extension is matched without regard to case, so "A.KYD" counts too. A file whose type cannot
// be read is treated as no document.
bool IsDocumentFile(const fs::directory_entry& entry) {
  std::error_code error;
  if (!entry.is_regular_file(error)) return false;
  std::string extension = entry.path().extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == kDocumentExtension;
}

// False for a missing file and also when its state cannot be read; Rebuild then turns to the
// history copy.
bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// Appends to the list without looking for duplicates; Rebuild drops those later. A folder that is
// gone adds nothing, and an error during the walk ends it quietly with what was found so far.
void AddDocumentsOfFolder(const fs::path& folder, bool withSubfolders, std::vector<fs::path>& into) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  if (withSubfolders) {
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
      if (IsDocumentFile(*it)) into.push_back(JournalPath(it->path()));
  } else {
    for (auto it = fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::directory_iterator(); it.increment(error))
      if (IsDocumentFile(*it)) into.push_back(JournalPath(it->path()));
  }
}

// Local time in a form fit for a file name: 8:03:39 on 19 December 2026 gives "20261219-080339".
// Open uses it to name a damaged index that is set aside.
std::string DateStamp(std::time_t moment) {
  const std::tm local = LocalTime(moment);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Callers that pass no error string are allowed, so messages go through here and not through a
// direct assignment.
void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// The reason of a failed step: the library's message of the connection's last error, or of
// `result` when a later call (a rollback) has cleared it; damage in the user's words.
std::string DatabaseMessage(std::string_view what, const SqliteConnection& db, int result = SQLITE_ERROR) {
  std::string message(what);
  message += ": ";
  const int last = db.Handle() ? sqlite3_extended_errcode(db.Handle()) : SQLITE_MISUSE;
  if (IsDamageResult(result) || IsDamageResult(last))
    message += "файл журнала поврежден; он будет построен заново по документам и журналу действий"_w;
  else if (last != SQLITE_OK)
    message += Utf8ToCp1251(db.LastMessage()).value_or("ошибка базы данных"_w.data());
  else
    message += Utf8ToCp1251(sqlite3_errstr(result)).value_or("ошибка базы данных"_w.data());
  return message;
}

// The conditions of a filter as SQL with positional parameters, and the values to bind.
struct FilterSql {
  std::string where;
  std::vector<std::string> texts;
  std::vector<std::int64_t> numbers;
  // Texts and numbers lie in separate lists, and this one records how they interleave. Each
  // placeholder added to the SQL needs exactly one Text or Number call, in the same order, or
  // later values land on the wrong condition.
  std::vector<bool> isText;  // per parameter, in order
  void Add(std::string_view condition) {
    where += where.empty() ? " WHERE " : " AND ";
    where += condition;
  }
  void Text(std::string value) {
    texts.push_back(std::move(value));
    isText.push_back(true);
  }
  void Number(std::int64_t value) {
    numbers.push_back(value);
    isText.push_back(false);
  }
  int BindAll(SqliteStatement& statement) const {
    // SQLite numbers parameters from 1. The index returned is the first free one: with a first day
    // and a form the values take 1 and 2, and 3 is returned, which Find uses for LIMIT with OFFSET
    // at 4.
    int index = 1;
    std::size_t text = 0, number = 0;
    for (const bool textParameter : isText) {
      if (textParameter)
        statement.Bind(index++, texts[text++]);
      else
        statement.Bind(index++, numbers[number++]);
    }
    return index;
  }
};

FilterSql FilterConditions(const JournalFilter& filter, bool withPeriod) {
  FilterSql sql;
  if (const std::string query = FullTextQuery(Utf8(filter.search)); !query.empty()) {
    sql.Add("id IN (SELECT rowid FROM documents_text WHERE documents_text MATCH ?)");
    sql.Text(query);
  }
  if (withPeriod && filter.fromDay > 0) {
    sql.Add("day >= ?");
    sql.Number(filter.fromDay);
  }
  if (withPeriod && filter.toDay > 0) {
    sql.Add("day <= ?");
    sql.Number(filter.toDay);
  }
  if (withPeriod && filter.undatedOnly) sql.Add("day = 0");
  if (!filter.formId.empty()) {
    sql.Add("form = ?");
    sql.Text(filter.formId);
  }
  if (filter.lastAction) {
    sql.Add("last_action = ?");
    sql.Number(static_cast<int>(*filter.lastAction));
  }
  if (!filter.ownInn.empty()) {
    sql.Add("((form = ? AND payer_inn = ?) OR (form = ? AND recipient_inn = ?))");
    sql.Text(std::string(kPaymentOrderId));
    sql.Text(filter.ownInn);
    sql.Text(std::string(kPaymentRequestId));
    sql.Text(filter.ownInn);
  }
  if (filter.notExecutedUpToDay > 0) {
    sql.Add("form = ? AND day > 0 AND day <= ? AND (last_action IS NULL OR last_action <> ?)");
    sql.Text(std::string(kPaymentOrderId));
    sql.Number(filter.notExecutedUpToDay);
    sql.Number(static_cast<int>(JournalAction::Executed));
  }
  return sql;
}

// The result is pasted into the SQL as text, which is possible because it is built from fixed
// words chosen by the enumerator and never from user input.
std::string OrderBy(JournalColumn column, bool descending) {
  const char* direction = descending ? " DESC" : " ASC";
  std::string order = " ORDER BY ";
  switch (column) {
    case JournalColumn::Date: order += "day"; break;
    // Numbers are stored as text, where "10" sorts before "9", so the integer value comes first.
    // The text then orders those with equal values, such as "7" and "007". The direction is
    // repeated here because it applies to a single sort term.
    case JournalColumn::Number: order += std::string("CAST(number AS INTEGER)") + direction + ", number"; break;
    case JournalColumn::Form: order += "form"; break;
    case JournalColumn::Recipient: order += "recipient_name"; break;
    case JournalColumn::RecipientInn: order += "recipient_inn"; break;
    case JournalColumn::Sum: order += "sum"; break;
    case JournalColumn::Purpose: order += "purpose"; break;
    case JournalColumn::LastAction: order += "last_action"; break;
  }
  order += direction;
  // The id makes the order total. Without it rows with equal keys could change places between two
  // queries, and pages taken with LIMIT and OFFSET could repeat or miss documents.
  order += ", id";
  order += direction;
  return order;
}

constexpr std::string_view kDocumentColumns =
    "id, path, history_copy, readable, form, number, day, payer_name, payer_inn, payer_account, recipient_name, "
    "recipient_inn, recipient_account, sum, purpose, payer_status, kbk, last_action, last_time";

// The column indexes follow the order of kDocumentColumns, where 0 is the id and is not read here.
// A column added in the middle of that list shifts the indexes after it.
JournalDocument DocumentFromRow(const SqliteStatement& row) {
  JournalDocument document;
  document.path = row.Text(1);
  document.historyCopy = row.Integer(2) != 0;
  document.readable = row.Integer(3) != 0;
  document.formId = row.Text(4);
  document.number = Cp1251(row.Text(5));
  document.day = static_cast<int>(row.Integer(6));
  document.payerName = Cp1251(row.Text(7));
  document.payerInn = Cp1251(row.Text(8));
  document.payerAccount = Cp1251(row.Text(9));
  document.recipientName = Cp1251(row.Text(10));
  document.recipientInn = Cp1251(row.Text(11));
  document.recipientAccount = Cp1251(row.Text(12));
  document.sumKopecks = row.Integer(13);
  document.purpose = Cp1251(row.Text(14));
  document.payerStatus = Cp1251(row.Text(15));
  document.kbk = Cp1251(row.Text(16));
  // NULL means no known action and leaves the optional empty; reading it as an integer would give
  // 0, which could pass for an enumerator.
  if (!row.IsNull(17)) document.lastAction = static_cast<JournalAction>(row.Integer(17));
  document.lastTime = row.Integer(18);
  return document;
}

// The statements that write a document, an action and a folder, into the index's tables or
// into those a rebuild fills beside them.
std::string UpsertDocumentSql(std::string_view table) {
  return "INSERT INTO " + std::string(table) + R"sql( (path, history_copy, readable, form, number, day, payer_name,
  payer_inn, payer_account, recipient_name, recipient_inn, recipient_account, sum, purpose, payer_status, kbk,
  last_action, last_time)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)
ON CONFLICT (path) DO UPDATE SET
  history_copy = excluded.history_copy, readable = excluded.readable, form = excluded.form,
  number = excluded.number, day = excluded.day, payer_name = excluded.payer_name,
  payer_inn = excluded.payer_inn, payer_account = excluded.payer_account,
  recipient_name = excluded.recipient_name, recipient_inn = excluded.recipient_inn,
  recipient_account = excluded.recipient_account, sum = excluded.sum, purpose = excluded.purpose,
  payer_status = excluded.payer_status, kbk = excluded.kbk,
  last_action = CASE WHEN excluded.last_time >= last_time THEN excluded.last_action ELSE last_action END,
  last_time = max(excluded.last_time, last_time)
)sql";
}

std::string InsertActionSql(std::string_view table) {
  return "INSERT OR IGNORE INTO " + std::string(table) +
         " (id, time, action, path, history, form, number, date) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
}

std::string InsertFolderSql(std::string_view table) {
  return "INSERT INTO " + std::string(table) +
         " (path, subfolders) VALUES (?1, ?2) ON CONFLICT (path) DO UPDATE SET subfolders = "
         "max(subfolders, excluded.subfolders)";
}

// The tables a rebuild fills, private to its connection, before they take the place of the
// index's own in one transaction.
constexpr std::string_view kRebuildTables = R"sql(
DROP TABLE IF EXISTS temp.rebuilt_documents;
DROP TABLE IF EXISTS temp.rebuilt_actions;
DROP TABLE IF EXISTS temp.rebuilt_folders;
CREATE TEMP TABLE rebuilt_documents (
  path TEXT PRIMARY KEY, history_copy INTEGER NOT NULL, readable INTEGER NOT NULL, form TEXT NOT NULL,
  number TEXT NOT NULL, day INTEGER NOT NULL, payer_name TEXT NOT NULL, payer_inn TEXT NOT NULL,
  payer_account TEXT NOT NULL, recipient_name TEXT NOT NULL, recipient_inn TEXT NOT NULL,
  recipient_account TEXT NOT NULL, sum INTEGER NOT NULL, purpose TEXT NOT NULL, payer_status TEXT NOT NULL,
  kbk TEXT NOT NULL, last_action INTEGER, last_time INTEGER NOT NULL
);
CREATE TEMP TABLE rebuilt_actions (
  id INTEGER PRIMARY KEY, time INTEGER NOT NULL, action INTEGER NOT NULL, path TEXT NOT NULL,
  history TEXT NOT NULL, form TEXT NOT NULL, number TEXT NOT NULL, date TEXT NOT NULL
);
CREATE TEMP TABLE rebuilt_folders (path TEXT PRIMARY KEY, subfolders INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;
)sql";

constexpr std::string_view kDropRebuildTables =
    "DROP TABLE IF EXISTS temp.rebuilt_documents; DROP TABLE IF EXISTS temp.rebuilt_actions; "
    "DROP TABLE IF EXISTS temp.rebuilt_folders";

constexpr std::string_view kDocumentFields =
    "path, history_copy, readable, form, number, day, payer_name, payer_inn, payer_account, recipient_name, "
    "recipient_inn, recipient_account, sum, purpose, payer_status, kbk, last_action, last_time";

// Runs the prepared upsert for one document and returns the step's result code. The statement is
// reused across a whole rebuild, so it is reset first; the numbers bound here must match ?1 to ?18
// of kUpsertDocument.
int WriteDocument(SqliteStatement& statement, const JournalDocument& document) {
  statement.Reset();
  statement.Bind(1, document.path.string())
      .Bind(2, std::int64_t{document.historyCopy})
      .Bind(3, std::int64_t{document.readable})
      .Bind(4, document.formId)
      .Bind(5, Utf8(document.number))
      .Bind(6, std::int64_t{document.day})
      .Bind(7, Utf8(document.payerName))
      .Bind(8, Utf8(document.payerInn))
      .Bind(9, Utf8(document.payerAccount))
      .Bind(10, Utf8(document.recipientName))
      .Bind(11, Utf8(document.recipientInn))
      .Bind(12, Utf8(document.recipientAccount))
      .Bind(13, document.sumKopecks)
      .Bind(14, Utf8(document.purpose))
      .Bind(15, Utf8(document.payerStatus))
      .Bind(16, Utf8(document.kbk))
      .Bind(18, document.lastTime);
  // Parameter 17 is bound in both branches, so the action of the document before cannot remain in
  // the reused statement.
  if (document.lastAction)
    statement.Bind(17, std::int64_t{static_cast<int>(*document.lastAction)});
  else
    statement.BindNull(17);
  return statement.Step();
}

// The entry must hold an action, as it is dereferenced without a test; Rebuild sends entries
// without one to WriteFolder. The debit date of an executed payment is not among the values, so it
// is kept in the log only.
int WriteAction(SqliteStatement& statement, const ActionLogEntry& entry) {
  statement.Reset();
  statement.Bind(1, static_cast<std::int64_t>(entry.offset))
      .Bind(2, static_cast<std::int64_t>(entry.time))
      .Bind(3, std::int64_t{static_cast<int>(*entry.action)})
      .Bind(4, entry.path.string())
      .Bind(5, entry.historyCopy.string())
      .Bind(6, entry.formId)
      .Bind(7, Utf8(entry.number))
      .Bind(8, Utf8(entry.date));
  return statement.Step();
}

int WriteFolder(SqliteStatement& statement, const fs::path& folder, bool withSubfolders) {
  statement.Reset();
  statement.Bind(1, folder.string()).Bind(2, std::int64_t{withSubfolders});
  return statement.Step();
}

int WriteFolder(SqliteConnection& db, const fs::path& folder, bool withSubfolders = false) {
  SqliteStatement statement(db.Handle(), InsertFolderSql("folders"));
  return WriteFolder(statement, folder, withSubfolders);
}

// Stores "1" once the index matches the log and the files, "0" while it does not. Being a row in
// the database, the mark is committed or rolled back together with the changes it describes.
int SetRebuilt(SqliteConnection& db, bool rebuilt) {
  SqliteStatement statement(db.Handle(), "INSERT OR REPLACE INTO state (key, value) VALUES (?1, ?2)");
  statement.Bind(1, kRebuiltKey).Bind(2, rebuilt ? std::string_view("1") : std::string_view("0"));
  return statement.Step();
}

// For results of a statement's Step only. Execute reports success as SQLITE_OK, which this
// function counts as failure, so code that mixes the two has to test for both.
bool StepSucceeded(int result) { return result == SQLITE_DONE || result == SQLITE_ROW; }

// Rolls back on leaving unless committed.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start, so any waiting for another writer happens here
  // and not halfway through the work. Callers must check Result() before writing: without a
  // transaction their statements would each commit on their own.
  explicit Transaction(SqliteConnection& db) : db_(db) { result_ = db_.Execute("BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (result_ == SQLITE_OK && !committed_) db_.Execute("ROLLBACK");
  }
  int Result() const { return result_; }
  int Commit() {
    const int result = db_.Execute("COMMIT");
    // A commit that fails leaves the flag false, so the destructor still rolls back and releases
    // the lock.
    committed_ = result == SQLITE_OK;
    return result;
  }

 private:
  SqliteConnection& db_;
  int result_;
  bool committed_ = false;
};

std::string BusyOrFailure(int result, const SqliteConnection& db) {
  if ((result & 0xff) == SQLITE_BUSY || (result & 0xff) == SQLITE_LOCKED)
    return std::string(
        "Журнал документов занят другой программой: запись не дождалась своей очереди. Действие сохранено "
        "в журнале действий и появится в журнале документов после перестроения (vyr --reindex)."_w);
  return DatabaseMessage("Не удалось записать в журнал документов"_w, db, result);
}

// Decides what Open does next: Ready is used as it is, Damaged is moved aside and created anew
// once, and NotWritable and Newer lead to the read-only path.
enum class OpenOutcome { Ready, Damaged, NotWritable, Newer };

}  // namespace

// Turns free text into an FTS query in which each word is a quoted prefix and all must match: ООО
// «Ромашка» 12 becomes "ООО"* "Ромашка"* "12"*. Quoting keeps words such as OR or NOT from being
// read as operators.
std::string FullTextQuery(std::string_view utf8Search) {
  // Letters and digits make words; the signs between them (quotes, «», №, dashes) do not.
  const auto isWordCharacter = [](char32_t c) {
    // The ranges take in accented Latin, Greek and Cyrillic letters; 0xD7 and 0xF7 are the
    // multiplication and division signs lying among the Latin letters.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x370 && c <= 0x52F);
  };
  std::string query;
  std::string word;
  const auto endWord = [&query, &word] {
    if (word.empty()) return;
    if (!query.empty()) query += ' ';
    // A quoted term holds no operator, and a word has no quote of its own to double.
    query += '"' + word + "\"*";
    word.clear();
  };
  // The decoder moves the position past one character, so the bytes from start to position are
  // that character as written and are copied without encoding it again.
  for (std::size_t position = 0; position < utf8Search.size();) {
    const std::size_t start = position;
    const char32_t c = codepage_detail::DecodeUtf8(utf8Search, position);
    if (isWordCharacter(c))
      word.append(utf8Search.substr(start, position - start));
    else
      endWord();
  }
  // The last word has no sign after it to end it.
  endWord();
  return query;
}

Journal::Journal(fs::path folder, std::unique_ptr<Connection> connection)
    : folder_(std::move(folder)), db_(std::move(connection)) {}

Journal::~Journal() = default;

bool Journal::NeedsRebuild() const {
  if (readOnly_) return false;
  if (needsRebuild_) {
    const auto rebuilt = Db().QueryInteger("SELECT value = '1' FROM state WHERE key = 'rebuilt'");
    if (rebuilt && *rebuilt == 1) return false;
  }
  return needsRebuild_;
}

void Journal::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(Db().Handle(), milliseconds); }

void Journal::SetReadMapBytes(std::int64_t bytes) {
  Db().Execute("PRAGMA mmap_size = " + std::to_string(std::max<std::int64_t>(bytes, 0)));
}

fs::path Journal::LogPath() const { return folder_ / kActionLogName; }
fs::path Journal::DatabasePath() const { return folder_ / kJournalDatabaseName; }

namespace {

// Reads go through a memory map of the file: an index of a hundred thousand documents is read
// without a system call per page.
void ConfigureReading(SqliteConnection& db) { db.Execute("PRAGMA mmap_size = 268435456"); }

// Reads the documents table from its root to its first row, not every row: 0 or 1.
constexpr std::string_view kFirstDocument = "SELECT count(*) FROM (SELECT 1 FROM documents LIMIT 1)";

// Brings a writable index to the program's schema; false for a file that is not one.
OpenOutcome OpenWritable(SqliteConnection& db, const fs::path& file, bool& needsRebuild) {
  int result = db.Open(SqliteFileUri(file.string(), ""), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (result != SQLITE_OK) return IsDamageResult(result) ? OpenOutcome::Damaged : OpenOutcome::NotWritable;
  sqlite3_busy_timeout(db.Handle(), kBusyMilliseconds);
  {
    SqliteStatement wal(db.Handle(), "PRAGMA journal_mode = WAL");
    result = wal.Step();
    if (IsDamageResult(result) || IsDamageResult(wal.PrepareResult())) return OpenOutcome::Damaged;
    if (!StepSucceeded(result)) return (result & 0xff) == SQLITE_READONLY ? OpenOutcome::NotWritable : OpenOutcome::Damaged;
  }
  db.Execute("PRAGMA synchronous = NORMAL");
  const auto version = db.QueryInteger("PRAGMA user_version", &result);
  if (!version) return IsDamageResult(result) ? OpenOutcome::Damaged : OpenOutcome::NotWritable;
  if (*version > JournalSchemaVersion()) return OpenOutcome::Newer;
  if (*version == 0) {
    // Objects in an index without a version were not made by this program.
    const auto objects = db.QueryInteger("SELECT count(*) FROM sqlite_master", &result);
    if (!objects) return OpenOutcome::Damaged;
    if (*objects > 0) return OpenOutcome::Damaged;
  }
  for (const SchemaStep& step : JournalSchemaSteps()) {
    if (step.version <= *version) continue;
    Transaction transaction(db);
    if (transaction.Result() != SQLITE_OK) return OpenOutcome::NotWritable;
    if (db.Execute(step.sql) != SQLITE_OK) return OpenOutcome::Damaged;
    if (db.Execute("PRAGMA user_version = " + std::to_string(step.version)) != SQLITE_OK) return OpenOutcome::Damaged;
    if (step.rebuildAfter && SetRebuilt(db, false) != SQLITE_DONE) return OpenOutcome::Damaged;
    if (transaction.Commit() != SQLITE_OK) return OpenOutcome::NotWritable;
  }
  // Reads through the tables' roots: a damaged page there shows now rather than later.
  if (!db.QueryInteger(kFirstDocument, &result) && IsDamageResult(result)) return OpenOutcome::Damaged;
  // Every page of every table and index, so that damage in the middle of the file shows now
  // too and not as a failed query later.
  {
    SqliteStatement check(db.Handle(), "PRAGMA quick_check(1)");
    result = check.Step();
    if (IsDamageResult(result) || IsDamageResult(check.PrepareResult())) return OpenOutcome::Damaged;
    if (result == SQLITE_ROW && check.Text(0) != "ok") return OpenOutcome::Damaged;
  }
  // Mapped only now: the check reads every page once, and each page mapped would count in the
  // memory of the process for as long as the index is open (all of an index of a million
  // documents). The pages it left in the connection's cache are let go, so that later reads
  // see the file as it is then.
  sqlite3_db_release_memory(db.Handle());
  ConfigureReading(db);
  const auto rebuilt = db.QueryInteger("SELECT value = '1' FROM state WHERE key = 'rebuilt'", &result);
  if (IsDamageResult(result)) return OpenOutcome::Damaged;
  needsRebuild = !rebuilt || *rebuilt == 0;
  return OpenOutcome::Ready;
}

bool OpenReadOnly(SqliteConnection& db, const fs::path& file) {
  // A WAL index in a folder that cannot be written opens when its shared-memory file is
  // there; otherwise only as an unchanging file.
  for (const std::string_view query : {std::string_view("mode=ro"), std::string_view("immutable=1")}) {
    if (db.Open(SqliteFileUri(file.string(), query), SQLITE_OPEN_READONLY) != SQLITE_OK) continue;
    sqlite3_busy_timeout(db.Handle(), kBusyMilliseconds);
    ConfigureReading(db);
    int result = SQLITE_OK;
    const auto version = db.QueryInteger("PRAGMA user_version", &result);
    if (version && *version >= JournalSchemaOldestReadable() && *version <= JournalSchemaVersion() &&
        db.QueryInteger(kFirstDocument))
      return true;
  }
  db.Close();
  return false;
}

// Gives the queries real but empty tables, so that a journal without a usable file answers with no
// rows instead of errors.
bool OpenEmptyInMemory(SqliteConnection& db) {
  if (db.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) return false;
  for (const SchemaStep& step : JournalSchemaSteps())
    if (db.Execute(step.sql) != SQLITE_OK) return false;
  return true;
}

// Creating a file in a folder takes both write and search permission. SQLite needs it even for an
// existing index, as it puts its -wal and -shm files beside it.
bool FolderWritable(const fs::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace

namespace {

// Moves a damaged index (with its -wal and -shm) to "<file>.damaged-YYYYMMDD-HHMMSS", or with
// "-2", "-3"... after it when that name is taken: an earlier damaged copy is never replaced.
std::string MoveDamagedIndexAside(const fs::path& file, std::error_code& error) {
  const std::string stamp = file.string() + ".damaged-" + DateStamp(CurrentTime());
  for (int number = 1;; ++number) {
    const std::string aside = number == 1 ? stamp : stamp + "-" + std::to_string(number);
    error = RenameWithoutReplacing(file, aside);
    if (error.value() == EEXIST && number < 10000) continue;
    if (error) return aside;
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code sideError;
      fs::rename(file.string() + suffix, aside + suffix, sideError);
    }
    return aside;
  }
}

}  // namespace

std::unique_ptr<Journal> Journal::Open(const fs::path& folder, std::string* error) {
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  auto journal = std::unique_ptr<Journal>(new Journal(JournalPath(folder), std::make_unique<Connection>()));
  SqliteConnection& db = *journal->db_;
  const fs::path file = journal->DatabasePath();
  const bool fileExists = fs::exists(file, ignored);
  const bool writable = FolderWritable(journal->folder_) && (!fileExists || ::access(file.c_str(), W_OK) == 0);

  if (writable) {
    OpenOutcome outcome = OpenWritable(db, file, journal->needsRebuild_);
    if (outcome == OpenOutcome::Damaged) {
      if (!journal->SetDamagedIndexAside(error)) return nullptr;
      outcome = OpenOutcome::Ready;
    }
    if (outcome == OpenOutcome::Ready) {
      journal->RememberIndexFile();
      return journal;
    }
    db.Close();
    if (outcome == OpenOutcome::Newer)
      journal->notice_ = std::string(
          "Журнал документов записан более новой версией программы: он открыт только для чтения."_w);
    else if (outcome == OpenOutcome::Damaged) {
      SetError(error, std::string("Не удалось создать журнал документов в папке «"_w) +
                          Utf8ToCp1251(folder.string()).value_or(folder.string()) + "»."_w.data());
      return nullptr;
    }
  }

  journal->readOnly_ = true;
  journal->needsRebuild_ = false;
  if (journal->notice_.empty())
    journal->notice_ = std::string("Папка журнала документов «"_w) +
                       Utf8ToCp1251(journal->folder_.string()).value_or(journal->folder_.string()) +
                       std::string("» недоступна для записи: журнал открыт только для чтения, новые действия в него не записываются."_w);
  if (fileExists && OpenReadOnly(db, file)) {
    const auto version = db.QueryInteger("PRAGMA user_version");
    journal->dayCounts_ = version && *version >= kDayCountsVersion;
    return journal;
  }
  if (OpenEmptyInMemory(db)) return journal;
  SetError(error, DatabaseMessage("Не удалось открыть журнал документов"_w, db));
  return nullptr;
}

bool Journal::SetDamagedIndexAside(std::string* error) {
  SqliteConnection& db = *db_;
  db.Close();
  const fs::path file = DatabasePath();
  std::error_code moveError;
  const std::string aside = MoveDamagedIndexAside(file, moveError);
  if (moveError) {
    SetError(error, FileErrorMessage("переименовать"_w, file, moveError));
    return false;
  }
  notice_ = std::string("Файл журнала документов был поврежден и переименован в «"_w) +
            Utf8ToCp1251(fs::path(aside).filename().string()).value_or(aside) +
            std::string("». Журнал будет построен заново по документам и журналу действий."_w);
  if (OpenWritable(db, file, needsRebuild_) != OpenOutcome::Ready) {
    db.Close();
    SetError(error, std::string("Не удалось создать журнал документов в папке «"_w) +
                        Utf8ToCp1251(folder_.string()).value_or(folder_.string()) + "»."_w.data());
    return false;
  }
  needsRebuild_ = true;
  RememberIndexFile();
  return true;
}

void Journal::RememberIndexFile() const {
  struct stat info {};
  const bool found = ::stat(DatabasePath().c_str(), &info) == 0;
  indexDevice_ = found ? info.st_dev : 0;
  indexInode_ = found ? info.st_ino : 0;
}

Journal::Connection& Journal::Db() const {
  // Another connection (the window's rebuild) may have set a damaged index aside and made a
  // new one: this one follows it, between transactions, rather than go on with the old file.
  if (readOnly_ || !db_->Handle() || !sqlite3_get_autocommit(db_->Handle())) return *db_;
  struct stat info {};
  if (::stat(DatabasePath().c_str(), &info) != 0 || (info.st_dev == indexDevice_ && info.st_ino == indexInode_))
    return *db_;
  bool needsRebuild = false;
  db_->Close();
  if (OpenWritable(*db_, DatabasePath(), needsRebuild) == OpenOutcome::Ready) {
    needsRebuild_ = needsRebuild_ || needsRebuild;
    RememberIndexFile();
  } else {
    db_->Close();
  }
  return *db_;
}

bool Journal::PrepareEvent(JournalEvent& event, ActionLogEntry& entry, std::string* error) const {
  event.document = JournalPath(event.document);
  event.historyCopy = JournalPath(event.historyCopy);
  if (event.document.empty() && event.historyCopy.empty()) {
    SetError(error, std::string("Действие без документа не записывается в журнал."_w));
    return false;
  }
  entry.time = event.time;
  entry.action = event.action;
  entry.formId = event.content.formId;
  entry.number = FieldValue(event.content.fields, "NDOC");
  entry.date = FieldValue(event.content.fields, "DOC_DATE");
  entry.path = event.document;
  entry.historyCopy = event.historyCopy;
  return true;
}

bool Journal::Record(JournalEvent event, std::string* error) {
  if (readOnly_) {
    SetError(error, notice_);
    return false;
  }
  ActionLogEntry entry;
  if (!PrepareEvent(event, entry, error)) return false;
  if (const std::error_code failure = AppendActionLogEntry(LogPath(), entry)) {
    SetError(error, FileErrorMessage("дописать"_w, LogPath(), failure));
    return false;
  }
  return WriteEvent(event, entry, error);
}

bool Journal::RecordAll(std::vector<JournalEvent> events, std::string* error) {
  if (events.empty()) return true;
  if (readOnly_) {
    SetError(error, notice_);
    return false;
  }
  std::vector<ActionLogEntry> entries(events.size());
  for (std::size_t i = 0; i < events.size(); ++i)
    if (!PrepareEvent(events[i], entries[i], error)) return false;
  if (const std::error_code failure = AppendActionLogEntries(LogPath(), entries)) {
    SetError(error, FileErrorMessage("дописать"_w, LogPath(), failure));
    return false;
  }
  SqliteConnection& db = Db();
  Transaction transaction(db);
  if (transaction.Result() != SQLITE_OK) {
    SetError(error, BusyOrFailure(transaction.Result(), db));
    return false;
  }
  // Prepared once for the whole block; a folder is written once however many it holds.
  SqliteStatement upsert(db.Handle(), UpsertDocumentSql("documents"));
  SqliteStatement action(db.Handle(), InsertActionSql("actions"));
  SqliteStatement folder(db.Handle(), InsertFolderSql("folders"));
  std::unordered_set<std::string> folders;
  int result = SQLITE_DONE;
  for (std::size_t i = 0; i < events.size() && StepSucceeded(result); ++i) {
    const JournalEvent& event = events[i];
    const bool original = !event.document.empty();
    JournalDocument document = JournalDocumentFromContent(original ? event.document : event.historyCopy, event.content);
    document.historyCopy = !original;
    document.lastAction = event.action;
    document.lastTime = event.time;
    result = Checked(WriteDocument(upsert, document));
    if (StepSucceeded(result)) result = Checked(WriteAction(action, entries[i]));
    if (StepSucceeded(result) && original && folders.insert(document.path.parent_path().string()).second)
      result = Checked(WriteFolder(folder, document.path.parent_path(), false));
  }
  if (StepSucceeded(result)) result = transaction.Commit() == SQLITE_OK ? SQLITE_DONE : SQLITE_BUSY;
  if (!StepSucceeded(result)) {
    SetError(error, BusyOrFailure(result, db));
    return false;
  }
  return true;
}

bool Journal::WriteEvent(const JournalEvent& event, const ActionLogEntry& entry, std::string* error) {
  // The row stands under the original's path when there is one; the history copy's path is used
  // only for an action that has no original.
  const bool original = !event.document.empty();
  JournalDocument document = JournalDocumentFromContent(original ? event.document : event.historyCopy, event.content);
  document.historyCopy = !original;
  document.lastAction = event.action;
  document.lastTime = event.time;
  return WriteDocumentAction(document, entry, error);
}

namespace {

// The document's row, its action and its folder, inside a transaction of the caller's.
int WriteDocumentRows(SqliteConnection& db, const JournalDocument& document, const ActionLogEntry& entry) {
  SqliteStatement upsert(db.Handle(), UpsertDocumentSql("documents"));
  SqliteStatement action(db.Handle(), InsertActionSql("actions"));
  int result = WriteDocument(upsert, document);
  if (StepSucceeded(result)) result = WriteAction(action, entry);
  if (StepSucceeded(result) && !document.historyCopy) result = WriteFolder(db, document.path.parent_path());
  return result;
}

}  // namespace

bool Journal::WriteDocumentAction(const JournalDocument& document, const ActionLogEntry& entry, std::string* error) {
  SqliteConnection& db = Db();
  Transaction transaction(db);
  if (transaction.Result() != SQLITE_OK) {
    SetError(error, BusyOrFailure(transaction.Result(), db));
    return false;
  }
  int result = Checked(WriteDocumentRows(db, document, entry));
  if (StepSucceeded(result)) result = transaction.Commit() == SQLITE_OK ? SQLITE_DONE : SQLITE_BUSY;
  if (!StepSucceeded(result)) {
    SetError(error, BusyOrFailure(result, db));
    return false;
  }
  return true;
}

// Returns the local date the given number of days before the moment, as YYYYMMDD. For 1 March 2026
// and one day, tm_mday becomes 0, mktime turns that into 28 February, and 2026 * 10000 + 2 * 100 +
// 28 gives 20260228.
int DayBefore(std::time_t now, int days) {
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_mday -= days;
  local.tm_hour = 12;  // mktime normalises the day; noon keeps a daylight-saving change away
  std::mktime(&local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

bool Journal::RecordExecuted(const JournalDocument& document, std::time_t time, const std::string& executedOn,
                             std::string* error, bool* marked) {
  const ExecutedMark mark{document, executedOn};
  std::vector<bool> done;
  const bool recorded = RecordExecutedAll(std::span<const ExecutedMark>(&mark, 1), time, error, &done);
  if (marked) *marked = !done.empty() && done[0];
  return recorded;
}

bool Journal::RecordExecutedAll(std::span<const ExecutedMark> marks, std::time_t time, std::string* error,
                                std::vector<bool>* marked) {
  if (marked) marked->assign(marks.size(), false);
  if (readOnly_) {
    SetError(error, notice_);
    return false;
  }
  if (marks.empty()) return true;
  SqliteConnection& db = Db();
  // Whether each was executed before is asked under the write lock that the marks then take.
  Transaction transaction(db);
  if (transaction.Result() != SQLITE_OK) {
    SetError(error, BusyOrFailure(Checked(transaction.Result()), db));
    return false;
  }
  static_assert(static_cast<int>(JournalAction::Executed) == 5, "the partial indexes of the schema name it");
  SqliteStatement byPath(db.Handle(), "SELECT 1 FROM actions WHERE action = 5 AND path = ?1 LIMIT 1");
  SqliteStatement byCopy(db.Handle(), "SELECT 1 FROM actions WHERE action = 5 AND history = ?1 LIMIT 1");
  std::vector<std::size_t> toMark;
  std::vector<ActionLogEntry> entries;
  std::unordered_set<std::string> inThisStep;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const JournalDocument& document = marks[i].document;
    if (!inThisStep.insert(document.path.string()).second) continue;
    SqliteStatement& before = document.historyCopy ? byCopy : byPath;
    before.Reset();
    before.Bind(1, document.path.string());
    const int result = Checked(before.Step());
    if (result == SQLITE_ROW) continue;
    if (result != SQLITE_DONE) {
      SetError(error, BusyOrFailure(result, db));
      return false;
    }
    ActionLogEntry entry;
    entry.time = time;
    entry.action = JournalAction::Executed;
    entry.formId = document.formId;
    entry.number = document.number;
    entry.date = DocumentDateFromDay(document.day);
    (document.historyCopy ? entry.historyCopy : entry.path) = document.path;
    entry.executedOn = marks[i].executedOn;
    toMark.push_back(i);
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) return true;
  if (const std::error_code failure = AppendActionLogEntries(LogPath(), entries)) {
    SetError(error, FileErrorMessage("дописать"_w, LogPath(), failure));
    return false;
  }
  if (marked)
    for (const std::size_t i : toMark) (*marked)[i] = true;
  SqliteStatement upsert(db.Handle(), UpsertDocumentSql("documents"));
  SqliteStatement action(db.Handle(), InsertActionSql("actions"));
  SqliteStatement folder(db.Handle(), InsertFolderSql("folders"));
  std::unordered_set<std::string> folders;
  int result = SQLITE_DONE;
  for (std::size_t k = 0; k < toMark.size() && StepSucceeded(result); ++k) {
    JournalDocument executed = marks[toMark[k]].document;
    executed.lastAction = JournalAction::Executed;
    executed.lastTime = time;
    result = Checked(WriteDocument(upsert, executed));
    if (StepSucceeded(result)) result = Checked(WriteAction(action, entries[k]));
    if (StepSucceeded(result) && !executed.historyCopy && folders.insert(executed.path.parent_path().string()).second)
      result = Checked(WriteFolder(folder, executed.path.parent_path(), false));
  }
  if (StepSucceeded(result)) result = transaction.Commit() == SQLITE_OK ? SQLITE_DONE : SQLITE_BUSY;
  if (!StepSucceeded(result)) {
    // The log holds the marks: the next rebuild brings them in.
    SetError(error, BusyOrFailure(result, db));
    return false;
  }
  return true;
}

std::unordered_set<std::string> Journal::PathsWithAction(JournalAction action, std::string* error) {
  std::unordered_set<std::string> paths;
  SqliteStatement query(Db().Handle(), "SELECT path, history FROM actions WHERE action = ?1");
  query.Bind(1, std::int64_t{static_cast<int>(action)});
  int result = SQLITE_ROW;
  while ((result = query.Step()) == SQLITE_ROW) {
    for (int column = 0; column < 2; ++column)
      if (std::string path = query.Text(column); !path.empty()) paths.insert(std::move(path));
  }
  if (result != SQLITE_DONE) SetError(error, BusyOrFailure(result, Db()));
  return paths;
}

bool Journal::RecordFolder(const fs::path& folder, std::string* error, bool withSubfolders) {
  const fs::path path = JournalPath(folder);
  {
    SqliteStatement known(Db().Handle(), "SELECT 1 FROM folders WHERE path = ?1 AND subfolders >= ?2");
    known.Bind(1, path.string()).Bind(2, std::int64_t{withSubfolders});
    if (Checked(known.Step()) == SQLITE_ROW) return true;
  }
  if (readOnly_) {
    SetError(error, notice_);
    return false;
  }
  ActionLogEntry entry;
  entry.time = CurrentTime();
  entry.path = path;
  entry.withSubfolders = withSubfolders;
  if (const std::error_code failure = AppendActionLogEntry(LogPath(), entry)) {
    SetError(error, FileErrorMessage("дописать"_w, LogPath(), failure));
    return false;
  }
  const int result = Checked(WriteFolder(Db(), path, withSubfolders));
  if (!StepSucceeded(result)) {
    SetError(error, BusyOrFailure(result, Db()));
    return false;
  }
  return true;
}

int Journal::Checked(int result) {
  if (IsDamageResult(result)) damageMet_ = true;
  return result;
}

RebuildOutcome Journal::Rebuild(const RebuildSources& sources,
                                const std::function<void(std::size_t, std::size_t)>& progress,
                                const std::atomic<bool>* stop) {
  RebuildOutcome outcome;
  if (readOnly_) {
    outcome.error = notice_;
    return outcome;
  }
  damageMet_ = false;
  outcome = RebuildOnce(sources, progress, stop);
  if (!outcome.completed && damageMet_) {
    std::string error;
    if (!SetDamagedIndexAside(&error)) {
      outcome = {};
      outcome.error = error;
      return outcome;
    }
    damageMet_ = false;
    outcome = RebuildOnce(sources, progress, stop);
  }
  if (outcome.completed) needsRebuild_ = false;
  return outcome;
}

namespace {

// Drops the rebuild's own tables however it ends.
class RebuildTables {
 public:
  explicit RebuildTables(SqliteConnection& db) : db_(db) { result_ = db_.Execute(kRebuildTables); }
  ~RebuildTables() {
    if (db_.Handle() && !sqlite3_get_autocommit(db_.Handle())) db_.Execute("ROLLBACK");
    db_.Execute(kDropRebuildTables);
  }
  int Result() const { return result_; }

 private:
  SqliteConnection& db_;
  int result_;
};

}  // namespace

RebuildOutcome Journal::RebuildOnce(const RebuildSources& sources,
                                    const std::function<void(std::size_t, std::size_t)>& progress,
                                    const std::atomic<bool>* stop) {
  RebuildOutcome outcome;
  for (const fs::path& folder : sources.extraFolders) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
      outcome.error = std::string("Папка «"_w) + Utf8ToCp1251(folder.string()).value_or(folder.string()) +
                      std::string("» не найдена."_w);
      return outcome;
    }
    if (!RecordFolder(folder, &outcome.error, true)) return outcome;
  }
  SqliteConnection& db = Db();
  RebuildTables tables(db);
  if (tables.Result() != SQLITE_OK) {
    outcome.error = DatabaseMessage("Не удалось перестроить журнал документов"_w, db, tables.Result());
    return outcome;
  }
  SqliteStatement upsert(db.Handle(), UpsertDocumentSql("temp.rebuilt_documents"));
  SqliteStatement insertAction(db.Handle(), InsertActionSql("temp.rebuilt_actions"));
  SqliteStatement insertFolder(db.Handle(), InsertFolderSql("temp.rebuilt_folders"));
  // The rebuild's own tables are written in transactions of their own, which take no lock of
  // the index: other programs write to the index in the meantime.
  const auto failed = [&outcome, &db](int result) {
    if (StepSucceeded(result) || result == SQLITE_OK) return false;
    if (outcome.error.empty()) outcome.error = DatabaseMessage("Не удалось перестроить журнал документов"_w, db, result);
    return true;
  };

  // Which files are documents of the journal, and the last action of each.
  struct LastAction {
    std::time_t time = 0;
    JournalAction action = JournalAction::Saved;
  };
  std::unordered_map<std::string, LastAction> lastActions;
  const auto noteAction = [&lastActions](const fs::path& key, const ActionLogEntry& entry) {
    LastAction& last = lastActions[key.string()];
    if (entry.time >= last.time) last = {entry.time, *entry.action};
  };
  std::map<fs::path, bool> recordedFolders;  // folder -> with its subfolders
  std::unordered_set<std::string> copiesOfKeptOriginals;
  std::vector<fs::path> originals;
  int result = db.Execute("BEGIN");
  std::error_code readError;
  const auto log = ForEachActionLogEntry(LogPath(), readError, 0, [&](ActionLogEntry&& entry) {
    if (failed(result)) return;
    result = entry.action ? WriteAction(insertAction, entry) : WriteFolder(insertFolder, entry.path, entry.withSubfolders);
    if (!entry.action) {
      recordedFolders[entry.path] |= entry.withSubfolders;
      return;
    }
    ++outcome.actions;
    if (!entry.path.empty()) {
      noteAction(entry.path, entry);
      recordedFolders.try_emplace(entry.path.parent_path(), false);
      if (IsRegularFile(entry.path)) {
        originals.push_back(entry.path);
        if (!entry.historyCopy.empty()) copiesOfKeptOriginals.insert(entry.historyCopy.string());
        return;
      }
    }
    // A copy whose original is gone (or never was) stands for the document.
    if (!entry.historyCopy.empty()) noteAction(entry.historyCopy, entry);
  });
  if (!log) {
    outcome.error = FileErrorMessage("прочитать"_w, LogPath(), readError);
    return outcome;
  }
  if (failed(result) || failed(db.Execute("COMMIT"))) return outcome;
  outcome.skippedLogLines = log->skippedLines;

  // The folders given are in the log now, with their subfolders.
  for (const auto& [folder, withSubfolders] : recordedFolders) AddDocumentsOfFolder(folder, withSubfolders, originals);
  std::vector<fs::path> copies;
  if (!sources.historyFolder.empty()) AddDocumentsOfFolder(JournalPath(sources.historyFolder), true, copies);

  struct Candidate {
    fs::path path;
    bool historyCopy;
  };
  std::vector<Candidate> candidates;
  std::unordered_set<std::string> seen;
  for (const fs::path& path : copies) seen.insert(path.string());  // the history folder's files are copies
  for (const fs::path& path : originals)
    if (seen.insert(path.string()).second) candidates.push_back({path, false});
  for (const fs::path& path : copies)
    if (!copiesOfKeptOriginals.contains(path.string())) candidates.push_back({path, true});

  const std::size_t total = candidates.size();
  std::size_t done = 0;
  while (done < total) {
    if (stop && stop->load()) {
      outcome.stopped = true;
      return outcome;
    }
    if (failed(db.Execute("BEGIN"))) return outcome;
    const std::size_t end = std::min(total, done + kRebuildBatch);
    for (; done < end; ++done) {
      JournalDocument document = ReadJournalDocument(candidates[done].path);
      document.historyCopy = candidates[done].historyCopy;
      if (const auto last = lastActions.find(document.path.string()); last != lastActions.end()) {
        document.lastAction = last->second.action;
        document.lastTime = last->second.time;
      }
      if (!document.readable) ++outcome.unreadable;
      if (failed(WriteDocument(upsert, document))) return outcome;
    }
    if (failed(db.Execute("COMMIT"))) return outcome;
    if (progress) progress(done, total);
  }
  if (stop && stop->load()) {
    outcome.stopped = true;
    return outcome;
  }

  // The swap, under the write lock. What was logged since the log was read went into the index
  // being replaced; it is brought into the new one here.
  Transaction transaction(db);
  if (transaction.Result() != SQLITE_OK) {
    outcome.error = BusyOrFailure(Checked(transaction.Result()), db);
    return outcome;
  }
  SqliteStatement dropCopy(db.Handle(), "DELETE FROM temp.rebuilt_documents WHERE path = ?1");
  const auto tail = ForEachActionLogEntry(LogPath(), readError, log->size, [&](ActionLogEntry&& entry) {
    if (failed(result)) return;
    if (!entry.action) {
      result = WriteFolder(insertFolder, entry.path, entry.withSubfolders);
      return;
    }
    ++outcome.actions;
    result = WriteAction(insertAction, entry);
    const bool original = !entry.path.empty() && IsRegularFile(entry.path);
    if (!original && entry.historyCopy.empty()) return;
    JournalDocument document = ReadJournalDocument(original ? entry.path : entry.historyCopy);
    document.historyCopy = !original;
    document.lastAction = entry.action;
    document.lastTime = entry.time;
    if (!failed(result)) result = WriteDocument(upsert, document);
    if (!failed(result) && original && !entry.historyCopy.empty()) {
      dropCopy.Reset();
      dropCopy.Bind(1, entry.historyCopy.string());
      result = dropCopy.Step();
    }
  });
  if (!tail) {
    outcome.error = FileErrorMessage("прочитать"_w, LogPath(), readError);
    return outcome;
  }
  if (failed(result)) return outcome;
  // The full-text index and the counts per day are emptied at once rather than row by row.
  std::string triggers[2];
  const std::string_view triggerNames[2] = {kFullTextDeleteTrigger, kDayCountsDeleteTrigger};
  result = SQLITE_OK;
  for (int index = 0; index < 2 && result == SQLITE_OK; ++index) {
    SqliteStatement sql(db.Handle(), "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1");
    sql.Bind(1, triggerNames[index]);
    result = Checked(sql.Step());
    if (result == SQLITE_ROW) triggers[index] = sql.Text(0);
    if (triggers[index].empty()) result = Checked(result == SQLITE_ROW || result == SQLITE_DONE ? SQLITE_CORRUPT : result);
    else result = Checked(db.Execute("DROP TRIGGER " + std::string(triggerNames[index])));
  }
  if (result == SQLITE_OK) result = Checked(db.Execute("DELETE FROM main.documents; DELETE FROM main.document_days"));
  if (result == SQLITE_OK)
    result = Checked(db.Execute("INSERT INTO main.documents_text (documents_text) VALUES ('delete-all')"));
  for (const std::string& trigger : triggers)
    if (result == SQLITE_OK) result = Checked(db.Execute(trigger));
  if (result == SQLITE_OK)
    result = Checked(db.Execute("INSERT INTO main.documents (" + std::string(kDocumentFields) + ") SELECT " +
                                std::string(kDocumentFields) + " FROM temp.rebuilt_documents ORDER BY rowid"));
  if (result == SQLITE_OK)
    result = Checked(db.Execute(
        "DELETE FROM main.actions; INSERT INTO main.actions SELECT * FROM temp.rebuilt_actions; "
        "DELETE FROM main.folders; INSERT INTO main.folders SELECT * FROM temp.rebuilt_folders"));
  if (result == SQLITE_OK) result = Checked(SetRebuilt(db, true));
  if (StepSucceeded(result)) {
    const auto count = db.QueryInteger("SELECT count(*) FROM temp.rebuilt_documents", &result);
    outcome.documents = count ? static_cast<std::size_t>(*count) : 0;
  }
  if (result == SQLITE_OK) result = Checked(transaction.Commit());
  if (result != SQLITE_OK) {
    outcome.error = BusyOrFailure(result, db);
    return outcome;
  }
  outcome.completed = true;
  return outcome;
}

std::vector<JournalDocument> Journal::Find(const JournalFilter& filter, std::string* error) {
  std::vector<JournalDocument> rows;
  ForEach(filter, [&rows](std::int64_t, JournalDocument&& document) { rows.push_back(std::move(document)); }, error);
  return rows;
}

bool Journal::ForEach(const JournalFilter& filter,
                      const std::function<void(std::int64_t row, JournalDocument&& document)>& take, std::string* error) {
  const FilterSql conditions = FilterConditions(filter, true);
  std::string sql = "SELECT " + std::string(kDocumentColumns) + " FROM documents" + conditions.where +
                    OrderBy(filter.sortBy, filter.descending) + " LIMIT ? OFFSET ?";
  SqliteStatement statement(Db().Handle(), sql);
  const int next = conditions.BindAll(statement);
  statement.Bind(next, filter.limit == 0 ? std::int64_t{-1} : static_cast<std::int64_t>(filter.limit));
  statement.Bind(next + 1, static_cast<std::int64_t>(filter.offset));
  int result;
  while ((result = statement.Step()) == SQLITE_ROW) take(statement.Integer(0), DocumentFromRow(statement));
  if (result == SQLITE_DONE) return true;
  SetError(error, DatabaseMessage(kReadFailure, Db()));
  return false;
}

// Find's order for one day: the index of days and sums gives the rows, the newest first.
Journal::DayAndSumLookup::DayAndSumLookup(Journal& journal, std::string_view formId)
    : journal_(&journal),
      formId_(formId),
      statement_(std::make_unique<SqliteStatement>(
          journal.Db().Handle(), "SELECT " + std::string(kDocumentColumns) +
                                     " FROM documents WHERE day = ?1 AND sum = ?2 AND form = ?3 ORDER BY id DESC")) {}
Journal::DayAndSumLookup::DayAndSumLookup(DayAndSumLookup&&) noexcept = default;
Journal::DayAndSumLookup& Journal::DayAndSumLookup::operator=(DayAndSumLookup&&) noexcept = default;
Journal::DayAndSumLookup::~DayAndSumLookup() = default;

bool Journal::DayAndSumLookup::Find(int day, std::int64_t sumKopecks,
                                    std::vector<std::pair<std::int64_t, JournalDocument>>& found, std::string* error) {
  found.clear();
  if (!statement_->Prepared()) {
    SetError(error, DatabaseMessage(kReadFailure, journal_->Db()));
    return false;
  }
  statement_->Reset();
  statement_->Bind(1, std::int64_t{day}).Bind(2, sumKopecks).Bind(3, formId_);
  int result;
  while ((result = statement_->Step()) == SQLITE_ROW) found.emplace_back(statement_->Integer(0), DocumentFromRow(*statement_));
  statement_->Reset();
  if (result == SQLITE_DONE) return true;
  SetError(error, DatabaseMessage(kReadFailure, journal_->Db()));
  return false;
}

Journal::DayAndSumLookup Journal::LookupByDayAndSum(std::string_view formId) { return DayAndSumLookup(*this, formId); }

namespace {

// A filter that selects by period alone: its counts and sums are those kept per day.
bool ByPeriodOnly(const JournalFilter& filter) {
  return FullTextQuery(Utf8(filter.search)).empty() && filter.formId.empty() && !filter.lastAction &&
         filter.notExecutedUpToDay == 0 && filter.ownInn.empty();
}

}  // namespace

JournalTotals Journal::Totals(const JournalFilter& filter, std::string* error) {
  const FilterSql conditions = FilterConditions(filter, true);
  const bool byDay = dayCounts_ && ByPeriodOnly(filter);
  SqliteStatement statement(Db().Handle(), byDay ? "SELECT coalesce(sum(count), 0), coalesce(sum(sum), 0) FROM document_days" + conditions.where
                                                 : "SELECT count(*), coalesce(sum(sum), 0) FROM documents" + conditions.where);
  conditions.BindAll(statement);
  JournalTotals totals;
  if (statement.Step() == SQLITE_ROW) {
    totals.count = static_cast<std::size_t>(statement.Integer(0));
    totals.sumKopecks = statement.Integer(1);
  } else {
    SetError(error, DatabaseMessage(kReadFailure, Db()));
  }
  return totals;
}

std::vector<JournalDayCount> Journal::Days(const JournalFilter& filter, std::string* error) {
  const FilterSql conditions = FilterConditions(filter, false);
  SqliteStatement statement(Db().Handle(),
                            dayCounts_ && ByPeriodOnly(filter)
                                ? std::string("SELECT day, count FROM document_days ORDER BY day")
                                : "SELECT day, count(*) FROM documents" + conditions.where + " GROUP BY day ORDER BY day");
  conditions.BindAll(statement);
  std::vector<JournalDayCount> days;
  int result;
  while ((result = statement.Step()) == SQLITE_ROW)
    days.push_back({static_cast<int>(statement.Integer(0)), static_cast<std::size_t>(statement.Integer(1))});
  if (result != SQLITE_DONE) SetError(error, DatabaseMessage(kReadFailure, Db()));
  return days;
}

std::vector<JournalActionRow> Journal::Actions(std::string* error) {
  SqliteStatement statement(Db().Handle(),
                            "SELECT id, time, action, path, history, form, number, date FROM actions ORDER BY id");
  std::vector<JournalActionRow> rows;
  int result;
  while ((result = statement.Step()) == SQLITE_ROW) {
    JournalActionRow row;
    row.id = static_cast<std::uint64_t>(statement.Integer(0));
    row.time = static_cast<std::time_t>(statement.Integer(1));
    row.action = static_cast<JournalAction>(statement.Integer(2));
    row.document = statement.Text(3);
    row.historyCopy = statement.Text(4);
    row.formId = statement.Text(5);
    row.number = Cp1251(statement.Text(6));
    row.date = Cp1251(statement.Text(7));
    rows.push_back(std::move(row));
  }
  if (result != SQLITE_DONE) SetError(error, DatabaseMessage(kReadFailure, Db()));
  return rows;
}

std::vector<fs::path> Journal::Folders(std::string* error) {
  SqliteStatement statement(Db().Handle(), "SELECT path FROM folders ORDER BY path");
  std::vector<fs::path> folders;
  int result;
  while ((result = statement.Step()) == SQLITE_ROW) folders.emplace_back(statement.Text(0));
  if (result != SQLITE_DONE) SetError(error, DatabaseMessage(kReadFailure, Db()));
  return folders;
}

std::vector<PaymentReportLine> Journal::PaymentReport(int fromDay, int toDay, std::string* error,
                                                      std::string_view ownInn) {
  // A tax payment names its budget classification code (a KBK other than "0"); its lines
  // are by KBK, the others by recipient (INN and name).
  static constexpr std::string_view kReport = R"sql(
SELECT tax, CASE WHEN tax THEN kbk ELSE '' END AS code,
       CASE WHEN tax THEN '' ELSE recipient_inn END AS inn,
       CASE WHEN tax THEN '' ELSE recipient_name END AS name,
       min(recipient_name), day / 100 AS month, count(*), sum(sum)
FROM (SELECT (kbk <> '' AND kbk <> '0') AS tax, kbk, recipient_inn, recipient_name, day, sum
      FROM documents WHERE readable = 1 AND day BETWEEN ?1 AND ?2
        AND (?3 = '' OR (form = ?4 AND payer_inn = ?3) OR (form = ?5 AND recipient_inn = ?3)))
GROUP BY tax, code, inn, name, month
ORDER BY tax, code, name, inn, month
)sql";
  SqliteStatement statement(Db().Handle(), kReport);
  statement.Bind(1, std::int64_t{fromDay}).Bind(2, std::int64_t{toDay}).Bind(3, Utf8(ownInn));
  statement.Bind(4, std::string(kPaymentOrderId)).Bind(5, std::string(kPaymentRequestId));
  std::vector<PaymentReportLine> lines;
  int result;
  while ((result = statement.Step()) == SQLITE_ROW) {
    PaymentReportLine line;
    line.taxPayment = statement.Integer(0) != 0;
    line.kbk = Cp1251(statement.Text(1));
    line.recipientInn = Cp1251(statement.Text(2));
    line.recipientName = Cp1251(line.taxPayment ? statement.Text(4) : statement.Text(3));
    line.month = static_cast<int>(statement.Integer(5));
    line.count = static_cast<std::size_t>(statement.Integer(6));
    line.sumKopecks = statement.Integer(7);
    lines.push_back(std::move(line));
  }
  if (result != SQLITE_DONE) SetError(error, DatabaseMessage(kReadFailure, Db()));
  return lines;
}
