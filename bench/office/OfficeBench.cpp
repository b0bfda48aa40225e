// The office journal at scale, on a PostgreSQL cluster of the benchmark's own, against the
// embedded journal in the same run: 100,000 documents in both (the ratio of server to
// embedded), and 1,000,000 on the server against the goals (a 1 % search ≤ 50 ms, the pane's
// first rows ≤ 100 ms, a year's report ≤ 300 ms). Then 20 workstations (processes) saving at
// once: saves per second in all (goal ≥ 500), the numbers checked unique and gapless, against
// 20 processes recording into one embedded journal.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/common/ScaleData.h"
#include "core/CodePage.h"
#include "core/FormIdentity.h"
#include "journal/Journal.h"
#include "office/OfficeJournal.h"
#include "office/OfficeSchema.h"
#include "office/PgConnection.h"
#include "tests/common/PostgresCluster.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEmbeddedDocuments = 100'000;
constexpr int kLargeDocuments = 1'000'000;
constexpr std::size_t kPageSize = 100;  // the pane's page
const OfficeOrganisation kOurs{"7707083893", "770701001"};

// The server's documents as the generated local ones are: three years, 1 % naming Zelenograd.
constexpr const char* kFill = R"sql(
INSERT INTO vyr.documents (id, organisation, form, number, doc_date, sum_kopecks, payer_name, payer_inn,
    recipient_name, recipient_inn, purpose, kbk, fields, workstation)
SELECT md5($1 || i::text)::uuid, (SELECT id FROM vyr.organisations LIMIT 1), '0401060', i::text,
  date '2024-01-01' + (i % 1095), (i % 100000) * 100 + 50, 'ООО «Ромашка»', '7707083893',
  'Получатель ' || (i % 5000), (7700000000 + i % 5000)::text,
  CASE WHEN i % 100 = 0 THEN 'Оплата доставки в Зеленоград по счёту ' || i ELSE 'Оплата по счёту ' || i || ' за товары' END,
  CASE WHEN i % 10 = 0 THEN '18201061201010000510' ELSE '' END,
  jsonb_build_object('NDOC', i::text, 'PLAT_ACC', '40702810400000004583',
                     'POLU_ACC', '4070281090000' || lpad((i % 5000)::text, 7, '0')),
  'bench'
FROM generate_series(1, $2::integer) i
)sql";

struct Office {
  std::unique_ptr<PostgresCluster> cluster;
  fs::path root;
  fs::path journal;  // the embedded one, over the generated files
};

Office& TheOffice() {
  static Office office = [] {
    Office made;
    made.cluster = std::make_unique<PostgresCluster>(std::vector<std::string>{"shared_buffers = 256MB", "work_mem = 16MB"});
    for (const std::string database : {"office100k", "office1m"}) {
      made.cluster->Psql("postgres", "CREATE DATABASE " + database);
      std::string error;
      auto owner = PgConnection::Open(made.cluster->Connection(database), &error);
      InitOfficeDatabase(*owner);
      owner->Exec("INSERT INTO vyr.organisations (inn, kpp, name) VALUES ($1, $2, 'bench')", {kOurs.inn, kOurs.kpp});
      owner->Exec(kFill, {database, std::to_string(database == "office1m" ? kLargeDocuments : kEmbeddedDocuments)});
      owner->Exec("VACUUM ANALYZE vyr.documents");
    }
    made.cluster->Psql("postgres", "CREATE ROLE anna LOGIN IN ROLE vyr_accountant");
    for (const std::string database : {"office100k", "office1m"})
      made.cluster->Psql(database, "INSERT INTO vyr.organisation_access SELECT 'anna', id FROM vyr.organisations");
    made.root = fs::temp_directory_path() / "vyr_office_bench";
    fs::remove_all(made.root);
    WriteScaleDocuments(made.root / "documents", kEmbeddedDocuments);
    made.journal = made.root / "journal";
    std::string error;
    auto journal = Journal::Open(made.journal, &error);
    journal->Rebuild({{}, {made.root / "documents"}});
    return made;
  }();
  return office;
}

std::unique_ptr<OfficeJournal> ConnectAs(const std::string& database, benchmark::State& state) {
  std::string error;
  auto journal = OfficeJournal::Connect(TheOffice().cluster->Connection(database, "anna"), "bench", &error);
  if (!journal) state.SkipWithError(Cp1251ToUtf8(error).c_str());
  return journal;
}

JournalFilter Zelenograd() {
  JournalFilter filter;
  filter.search = Utf8ToCp1251("зеленоград").value_or("");
  return filter;
}

// What the pane reads when it opens: the count and sum, the first page by date.
void ServerFirstRows(benchmark::State& state, const std::string& database) {
  auto office = ConnectAs(database, state);
  if (!office) return;
  std::string error;
  for (auto _ : state) {
    JournalFilter filter;
    benchmark::DoNotOptimize(office->Totals(filter, &error));
    filter.limit = kPageSize;
    if (office->Documents(filter, &error).size() != kPageSize) state.SkipWithError("no first page");
  }
}
void ServerSearch(benchmark::State& state, const std::string& database, int documents) {
  auto office = ConnectAs(database, state);
  if (!office) return;
  std::string error;
  std::size_t found = 0;
  for (auto _ : state) {
    found = office->Totals(Zelenograd(), &error).value_or(JournalTotals{}).count;
    JournalFilter page = Zelenograd();
    page.limit = kPageSize;
    benchmark::DoNotOptimize(office->Documents(page, &error));
  }
  if (found != static_cast<std::size_t>(documents / kScaleSearchEvery)) state.SkipWithError("another number found");
  state.counters["found"] = static_cast<double>(found);
}
void ServerYearReport(benchmark::State& state, const std::string& database) {
  auto office = ConnectAs(database, state);
  if (!office) return;
  std::string error;
  std::size_t lines = 0;
  for (auto _ : state) lines = office->PaymentReport(20250101, 20251231, &error).size();
  if (lines == 0) state.SkipWithError("the report is empty");
  state.counters["lines"] = static_cast<double>(lines);
}

void EmbeddedFirstRows(benchmark::State& state) {
  std::string error;
  auto journal = Journal::Open(TheOffice().journal, &error);
  for (auto _ : state) {
    JournalFilter filter;
    benchmark::DoNotOptimize(journal->Totals(filter));
    filter.limit = kPageSize;
    benchmark::DoNotOptimize(journal->Find(filter));
  }
}
void EmbeddedSearch(benchmark::State& state) {
  std::string error;
  auto journal = Journal::Open(TheOffice().journal, &error);
  for (auto _ : state) {
    benchmark::DoNotOptimize(journal->Totals(Zelenograd()));
    JournalFilter page = Zelenograd();
    page.limit = kPageSize;
    benchmark::DoNotOptimize(journal->Find(page));
  }
}
void EmbeddedYearReport(benchmark::State& state) {
  std::string error;
  auto journal = Journal::Open(TheOffice().journal, &error);
  for (auto _ : state) benchmark::DoNotOptimize(journal->PaymentReport(20250101, 20251231));
}

constexpr int kWorkstations = 20;
constexpr int kSavesEach = 250;

DocumentContent Order() {
  DocumentContent content;
  content.formId = std::string(kPaymentOrderId);
  content.fields = {{"DOC_DATE", "15.03.2026"}, {"PLAT_INN", kOurs.inn}, {"PLAT_KPP", kOurs.kpp},
                    {"PLAT_NAME", "Romashka"},  {"POLU_NAME", "Supplier"}, {"POLU_INN", "7702070139"},
                    {"SUM_NUMB", "1500-50"},   {"NDS", "Payment"}};
  return content;
}

// Runs `work` in kWorkstations processes started at once; the seconds from the start to the last.
template <typename Work>
double AtOnce(Work work) {
  int start[2];
  if (::pipe(start) != 0) return 0;
  std::vector<pid_t> children;
  for (int i = 0; i < kWorkstations; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(start[1]);
      char go;
      (void)::read(start[0], &go, 1);
      ::_exit(work(i) ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  const auto begun = std::chrono::steady_clock::now();
  ::close(start[1]);  // every child's read returns: go
  bool all = true;
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    all = all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  return all ? seconds : -seconds;
}

void ServerSavesAtOnce(benchmark::State& state) {
  Office& office = TheOffice();
  const std::string database = "office_saves";
  for (auto _ : state) {
    state.PauseTiming();
    office.cluster->Psql("postgres", "DROP DATABASE IF EXISTS " + database);
    office.cluster->Psql("postgres", "CREATE DATABASE " + database);
    std::string error;
    {
      auto owner = PgConnection::Open(office.cluster->Connection(database), &error);
      InitOfficeDatabase(*owner);
      owner->Exec("INSERT INTO vyr.organisations (inn, kpp, name) VALUES ($1, $2, 'bench')", {kOurs.inn, kOurs.kpp});
      owner->Exec("INSERT INTO vyr.organisation_access SELECT 'anna', id FROM vyr.organisations");
    }
    state.ResumeTiming();
    const double seconds = AtOnce([&](int i) {
      std::string reason;
      auto journal = OfficeJournal::Connect(office.cluster->Connection(database, "anna"), "ws" + std::to_string(i), &reason);
      if (!journal) return false;
      for (int n = 0; n < kSavesEach; ++n) {
        OfficeDocument document{NewOfficeId(), 0, Order()};
        if (journal->Save(document, true, 1773500000, NewOfficeId()).outcome != OfficeSaveOutcome::Saved) return false;
      }
      return true;
    });
    state.SetIterationTime(seconds < 0 ? -seconds : seconds);
    if (seconds < 0) state.SkipWithError("a workstation failed");
    state.counters["saves_per_second"] = kWorkstations * kSavesEach / (seconds < 0 ? -seconds : seconds);
    auto check = PgConnection::Open(office.cluster->Connection(database), &error);
    PgResult numbers = check->Exec("SELECT count(DISTINCT number::integer), min(number::integer), max(number::integer) "
                                   "FROM vyr.documents");
    if (numbers.Value(0, 0) != std::to_string(kWorkstations * kSavesEach) || numbers.Value(0, 1) != "1" ||
        numbers.Value(0, 2) != std::to_string(kWorkstations * kSavesEach))
      state.SkipWithError("the numbers are not unique and gapless");
  }
}

void EmbeddedRecordsAtOnce(benchmark::State& state) {
  const fs::path folder = TheOffice().root / "records";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(folder);
    { std::string error; Journal::Open(folder, &error); }
    state.ResumeTiming();
    const double seconds = AtOnce([&](int i) {
      std::string error;
      auto journal = Journal::Open(folder, &error);
      if (!journal) return false;
      journal->SetBusyTimeout(60'000);
      for (int n = 0; n < kSavesEach; ++n) {
        DocumentContent content = Order();
        content.fields["NDOC"] = std::to_string(i * kSavesEach + n + 1);
        const fs::path file = folder / ("doc" + std::to_string(i) + "-" + std::to_string(n) + ".kyd");
        if (!journal->Record({JournalAction::Saved, 1773500000, file, {}, content}, &error)) return false;
      }
      return true;
    });
    state.SetIterationTime(seconds < 0 ? -seconds : seconds);
    if (seconds < 0) state.SkipWithError("a process failed");
    state.counters["saves_per_second"] = kWorkstations * kSavesEach / (seconds < 0 ? -seconds : seconds);
  }
}

}  // namespace

BENCHMARK(EmbeddedFirstRows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ServerFirstRows, 100k, std::string("office100k"))
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ServerFirstRows, 1m, std::string("office1m"))
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EmbeddedSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ServerSearch, 100k, std::string("office100k"), kEmbeddedDocuments)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ServerSearch, 1m, std::string("office1m"), kLargeDocuments)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EmbeddedYearReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ServerYearReport, 100k, std::string("office100k"))
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ServerYearReport, 1m, std::string("office1m"))
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EmbeddedRecordsAtOnce)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
BENCHMARK(ServerSavesAtOnce)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
