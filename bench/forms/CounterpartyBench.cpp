// The counterparty book with 10,000 recipients: loading the group vocabularies, one
// keystroke of completion (the matches of three typed letters), the pane's filter (every
// match of a search) and a search of several words. ms each.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/CodePage.h"
#include "forms/CounterpartyBook.h"
#include "core/FormIdentity.h"
#include "bench/common/ScaleData.h"

namespace {

constexpr int kCounterparties = 10'000;

std::string Utf8To1251(const char* text) { return Utf8ToCp1251(text).value_or(std::string()); }

// A folder with 10,000 recipients of the payment order, written through the book itself.
const std::filesystem::path& BookFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyr-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    WriteScaleCounterparties(pattern, kCounterparties);
    return std::filesystem::path(pattern);
  }();
  return folder;
}

void BM_LoadTheBook(benchmark::State& state) {
  const auto& folder = BookFolder();
  for (auto _ : state) {
    CounterpartyBook book;
    book.Load(folder);
    benchmark::DoNotOptimize(book.Size());
  }
}
BENCHMARK(BM_LoadTheBook)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CompletionOfThreeLetters(benchmark::State& state) {
  CounterpartyBook book;
  book.Load(BookFolder());
  if (book.Size() != kCounterparties) state.SkipWithError("the book did not load whole");
  const std::string typed = Utf8To1251("тор");
  for (auto _ : state) benchmark::DoNotOptimize(book.Search(kPaymentOrderId, Party::Recipient, typed, 20));
}
BENCHMARK(BM_CompletionOfThreeLetters)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PaneFilterEveryMatch(benchmark::State& state) {
  CounterpartyBook book;
  book.Load(BookFolder());
  const std::string typed = Utf8To1251("вол");
  for (auto _ : state) benchmark::DoNotOptimize(book.Search(kPaymentOrderId, std::nullopt, typed, kCounterparties));
}
BENCHMARK(BM_PaneFilterEveryMatch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A search that matches nothing walks the whole book: the cost of the slowest keystroke.
void BM_CompletionWithNoMatch(benchmark::State& state) {
  CounterpartyBook book;
  book.Load(BookFolder());
  const std::string typed = Utf8To1251("яяя");
  for (auto _ : state) benchmark::DoNotOptimize(book.Search(kPaymentOrderId, Party::Recipient, typed, 20));
}
BENCHMARK(BM_CompletionWithNoMatch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Several words with a legal form and quotes, the last matching nothing: every word of every
// name is tried for each typed word.
void BM_SearchOfSeveralWordsWithNoMatch(benchmark::State& state) {
  CounterpartyBook book;
  book.Load(BookFolder());
  const std::string typed = Utf8To1251("ООО \"тор дом яяя");
  for (auto _ : state) benchmark::DoNotOptimize(book.Search(kPaymentOrderId, std::nullopt, typed, kCounterparties));
}
BENCHMARK(BM_SearchOfSeveralWordsWithNoMatch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
