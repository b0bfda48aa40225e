// A journal of 10,000 documents and 1,000 records that change only a document's last action,
// each in its own transaction as the journal commits a record: time and pages written, with
// the update trigger of the schema before version 3 (the full-text row rewritten on every
// update) and with the program's schema (rewritten only when a searched text changes).

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "journal/JournalSchema.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDocuments = 10'000;
constexpr int kUpdates = 1'000;

// The statement a record runs: every column set again, the last action new.
constexpr const char* kRecord = R"sql(
INSERT INTO documents (path, number, day, payer_name, payer_inn, payer_account, recipient_name,
                       recipient_inn, recipient_account, sum, purpose, last_action, last_time)
VALUES (?1, ?2, 20261201, 'ООО Ромашка', '7701234567', '40702810900000001111', ?3, '5260123456',
        '40702810500000076543', 100050, ?4, ?5, ?6)
ON CONFLICT (path) DO UPDATE SET
  number = excluded.number, day = excluded.day, payer_name = excluded.payer_name,
  payer_inn = excluded.payer_inn, payer_account = excluded.payer_account,
  recipient_name = excluded.recipient_name, recipient_inn = excluded.recipient_inn,
  recipient_account = excluded.recipient_account, sum = excluded.sum, purpose = excluded.purpose,
  last_action = excluded.last_action, last_time = excluded.last_time
)sql";

bool Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Record(sqlite3_stmt* statement, int document, int action, int time) {
  const std::string path = "/documents/" + std::to_string(document) + ".kyd";
  const std::string number = std::to_string(document);
  const std::string recipient = "ООО Получатель " + std::to_string(document % 500);
  const std::string purpose = "Оплата по счету " + std::to_string(document) + " за поставку товаров";
  sqlite3_reset(statement);
  sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 2, number.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 3, recipient.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 4, purpose.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(statement, 5, action);
  sqlite3_bind_int(statement, 6, time);
  return sqlite3_step(statement) == SQLITE_DONE;
}

// A journal file of the given schema version with kDocuments documents, opened as the program
// opens it for writing.
sqlite3* MakeJournal(const fs::path& file, int version) {
  fs::remove(file);
  fs::remove(file.string() + "-wal");
  fs::remove(file.string() + "-shm");
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return db;
  Exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
  for (const SchemaStep& step : JournalSchemaSteps())
    if (step.version <= version) Exec(db, std::string(step.sql));
  Exec(db, "PRAGMA user_version = " + std::to_string(version));
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, kRecord, -1, &statement, nullptr);
  Exec(db, "BEGIN");
  for (int document = 0; document < kDocuments; ++document) Record(statement, document, 1, document);
  Exec(db, "COMMIT");
  sqlite3_finalize(statement);
  Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  return db;
}

void LastActionUpdates(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  const fs::path folder = fs::temp_directory_path() / "vyr_journal_update_bench";
  fs::create_directories(folder);
  const fs::path file = folder / "journal.sqlite";
  std::int64_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = MakeJournal(file, version);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, kRecord, -1, &statement, nullptr);
    int current = 0, highwater = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &current, &highwater, 1);
    state.ResumeTiming();
    bool ok = true;
    for (int update = 0; update < kUpdates && ok; ++update) {
      ok = Exec(db, "BEGIN IMMEDIATE");
      ok = ok && Record(statement, (update * 7) % kDocuments, 2 + update % 3, kDocuments + update);
      ok = ok && Exec(db, "COMMIT");
    }
    state.PauseTiming();
    if (!ok) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &current, &highwater, 0);
    pages += current;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  fs::remove_all(folder);
  state.counters["pages_written_per_1000"] =
      static_cast<double>(pages) / static_cast<double>(state.iterations()) * 1000.0 / kUpdates;
  state.counters["updates_per_second"] =
      benchmark::Counter(static_cast<double>(kUpdates) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.SetLabel(version < JournalSchemaVersion() ? "schema 2: full-text row rewritten on every update"
                                                  : "program's schema");
}
BENCHMARK(LastActionUpdates)->Arg(2)->Arg(JournalSchemaVersion())->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
