// The counterparty book with 10,000 recipients: loading the group vocabularies, one
// keystroke of completion (the matches of three typed letters), and the pane's filter
// (every match of a search). ms each.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "CodePage.h"
#include "CounterpartyBook.h"
#include "FormIdentity.h"

namespace {

constexpr int kCounterparties = 10'000;

std::string Utf8To1251(const char* text) { return Utf8ToCp1251(text).value_or(std::string()); }

// A folder with 10,000 recipients of the payment order, written through the book itself.
const std::filesystem::path& BookFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyr-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path made = pattern;
    const char* forms[] = {"ООО", "АО", "ПАО", "ИП"};
    const char* words[] = {"Ромашка", "Лютик", "Волга", "Торговый дом", "Северный", "Энергосбыт", "Приволжье",
                           "Стройресурс", "Мануфактура", "Технологии"};
    std::mt19937 random(7);
    RequisiteRecords records;
    for (int i = 0; i < kCounterparties; ++i) {
      const std::string name = Utf8To1251(forms[random() % 4]) + " \"" + Utf8To1251(words[random() % 10]) + " " +
                               std::to_string(i) + "\"";
      RequisiteRecord record;
      for (const RequisiteColumn& column : PartyColumns(Party::Recipient)) record[std::string(column.caption)] = "";
      const auto columns = PartyColumns(Party::Recipient);
      record[std::string(columns[0].caption)] = std::to_string(7700000000LL + i);
      record[std::string(columns[2].caption)] = "407028100000" + std::to_string(10000000 + i);
      record[std::string(columns[3].caption)] = name;
      record[std::string(columns[5].caption)] = "044525225";
      records[PartyVocabularyName(kPaymentOrderId, Party::Recipient)] = record;
      // One record per store, as saves bring them; the book writes the file each time,
      // so the folder is made with a table built in memory and saved once.
      static CounterpartyBook book;
      if (i == 0) book.Load(made);
      std::string failure;
      if (i == kCounterparties - 1 || i % 1000 == 0) book.Store(records, failure);
      else if (CVocTable* table = book.Table(kPaymentOrderId, Party::Recipient)) {
        CVocRow row = table->AddRow();
        for (const auto& [caption, value] : record)
          if (const int column = table->ColumnIndex(caption); column >= 0) row.Cell(column) = value;
      }
    }
    return made;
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

}  // namespace
