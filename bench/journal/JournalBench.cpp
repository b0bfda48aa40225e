// The journal at scale: 100,000 generated payment documents in three years. Reindex speed
// (documents per second), the pane's first rows after it opens, a search that matches 1 % of
// the documents, the payment report for a year, and the index's size against the files'.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <memory>

#include "gui/journal/JournalPane.h"
#include "core/CodePage.h"
#include "journal/Journal.h"
#include "core/Settings.h"
#include "gui/journal/JournalTableModel.h"
#include "bench/common/ScaleData.h"
#include "core/SupportLibrary.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDocuments = 100'000;

struct Scale {
  fs::path root;
  fs::path documents;
  fs::path journal;
  std::uintmax_t documentBytes = 0;
  double reindexSeconds = 0;
};

Scale& TheScale() {
  static Scale scale = [] {
    Scale made;
    made.root = fs::temp_directory_path() / "vyr_journal_bench";
    fs::remove_all(made.root);
    made.documents = made.root / "documents";
    made.journal = made.root / "journal";
    made.documentBytes = WriteScaleDocuments(made.documents, kDocuments);
    return made;
  }();
  return scale;
}

std::unique_ptr<Journal> OpenJournal(benchmark::State& state) {
  std::string error;
  auto journal = Journal::Open(TheScale().journal, &error);
  if (!journal) state.SkipWithError("the journal did not open");
  return journal;
}

// Builds the index when it is not there yet (the first benchmark to need it).
Journal& BuiltJournal(benchmark::State& state) {
  static std::unique_ptr<Journal> journal;
  if (!journal) {
    journal = OpenJournal(state);
    if (journal && journal->NeedsRebuild()) journal->Rebuild({{}, {TheScale().documents}});
  }
  return *journal;
}

void Reindex(benchmark::State& state) {
  Scale& scale = TheScale();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(scale.journal);
    auto journal = OpenJournal(state);
    state.ResumeTiming();
    const RebuildOutcome outcome = journal->Rebuild({{}, {scale.documents}});
    if (!outcome.completed || outcome.documents != static_cast<std::size_t>(kDocuments))
      state.SkipWithError("the rebuild did not index every document");
  }
  state.counters["documents_per_second"] =
      benchmark::Counter(static_cast<double>(kDocuments) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  // The index after the rebuild, against the files it indexes.
  std::uintmax_t indexBytes = 0;
  for (const auto& entry : fs::directory_iterator(scale.journal))
    if (entry.path().filename().string().rfind(std::string(kJournalDatabaseName), 0) == 0) indexBytes += entry.file_size();
  state.counters["index_bytes"] = static_cast<double>(indexBytes);
  state.counters["documents_bytes"] = static_cast<double>(scale.documentBytes);
  state.counters["index_to_documents"] = static_cast<double>(indexBytes) / static_cast<double>(scale.documentBytes);
}
BENCHMARK(Reindex)->Unit(benchmark::kSecond)->Iterations(1);

// What the pane reads when it opens: the count and sum, the first page by date.
void FirstRows(benchmark::State& state) {
  Journal& journal = BuiltJournal(state);
  for (auto _ : state) {
    JournalFilter filter;
    benchmark::DoNotOptimize(journal.Totals(filter));
    filter.limit = JournalTableModel::kPageSize;
    benchmark::DoNotOptimize(journal.Find(filter));
  }
}
BENCHMARK(FirstRows)->Unit(benchmark::kMillisecond);

// The pane itself: tree of periods and table filled, on the offscreen platform.
void PaneOpens(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "journal_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
  Journal& journal = BuiltJournal(state);
  const ApplicationProfile profile(ApplicationProfile::DefaultPath());
  for (auto _ : state) {
    JournalPane pane(profile);
    pane.resize(1000, 500);
    pane.SetJournal(&journal);
    pane.show();
    QApplication::processEvents();
    if (pane.Model()->rowCount() == 0) state.SkipWithError("the pane shows no rows");
  }
}
BENCHMARK(PaneOpens)->Unit(benchmark::kMillisecond);

// A word in 1 % of the purposes, as the search line sends it: count, sum and first page.
void SearchOnePercent(benchmark::State& state) {
  Journal& journal = BuiltJournal(state);
  JournalFilter filter;
  filter.search = Utf8ToCp1251("зеленоград").value_or("");
  std::size_t found = 0;
  for (auto _ : state) {
    found = journal.Totals(filter).count;
    JournalFilter page = filter;
    page.limit = JournalTableModel::kPageSize;
    benchmark::DoNotOptimize(journal.Find(page));
  }
  if (found != kDocuments / kScaleSearchEvery) state.SkipWithError("the search found another number of documents");
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(SearchOnePercent)->Unit(benchmark::kMillisecond);

void YearReport(benchmark::State& state) {
  Journal& journal = BuiltJournal(state);
  std::size_t lines = 0;
  for (auto _ : state) lines = journal.PaymentReport(20250101, 20251231).size();
  if (lines == 0) state.SkipWithError("the report is empty");
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(YearReport)->Unit(benchmark::kMillisecond);

}  // namespace
