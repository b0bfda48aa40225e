// The journal at scale: 100,000 generated payment documents in three years. Reindex speed
// (documents per second), the pane's first rows after it opens, a search that matches 1 % of
// the documents, the payment report for a year, and the index's size against the files'.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "CJournalWnd.h"
#include "CodePage.h"
#include "DocumentFile.h"
#include "Journal.h"
#include "JournalTableModel.h"
#include "SupportLibrary.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDocuments = 100'000;
// One document in a hundred names this town in its purpose: the 1 % search.
constexpr int kSearchEvery = 100;

struct Scale {
  fs::path root;
  fs::path documents;
  fs::path journal;
  std::uintmax_t documentBytes = 0;
  double reindexSeconds = 0;
};

std::string Cp1251(const char* utf8) { return Utf8ToCp1251(utf8).value_or(""); }

// The documents, written once per run, as a user's folders hold them: a folder per month.
void WriteDocuments(Scale& scale) {
  std::mt19937 random(20261219);
  // A small office's recipients, each with its INN and account.
  const char* recipients[] = {"ООО «Энергосбыт Приволжье»", "АО «Московский завод точного приборостроения»",
                              "ИП Васильков Петр Сергеевич", "ООО «Торговый дом «Волжские мануфактуры»",
                              "ПАО «Ростелеком»", "ООО «Лютик»", "АО «Пион и партнеры»", "ООО «Ромашка»"};
  const char* purposes[] = {"Оплата за электрическую энергию по договору № 52-0117/ЭС",
                            "Арендная плата по договору аренды нежилого помещения № 17-А/2025",
                            "Оплата по счету за канцелярские товары", "Оплата услуг связи за месяц",
                            "Поставка комплектующих по спецификации № 4"};
  const std::string taxRecipient = Cp1251("УФК по г. Москве (ИФНС России № 7)");
  for (int i = 0; i < kDocuments; ++i) {
    const int year = 2024 + i % 3;
    const int month = 1 + (i / 3) % 12;
    const int day = 1 + (i / 36) % 28;
    const bool tax = i % 10 == 0;
    FieldMap fields;
    fields["NDOC"] = std::to_string(1 + i % 9999);
    char date[16];
    std::snprintf(date, sizeof date, "%d.%d.%d", day, month, year);
    fields["DOC_DATE"] = date;
    fields["PLAT_NAME"] = Cp1251("Общество с ограниченной ответственностью «Торговый дом «Волжские мануфактуры и промышленные товары»");
    fields["PLAT_INN"] = "7701234567";
    fields["PLAT_KPP"] = "770101001";
    fields["PLAT_ACC"] = "40702810400000012345";
    fields["BPLT_BIC"] = "044525225";
    fields["BPLT_ACC"] = "30101810400000000225";
    fields["BPLT_NAME"] = Cp1251("ПАО СБЕРБАНК Г. МОСКВА");
    const std::size_t recipient = random() % std::size(recipients);
    fields["POLU_NAME"] = tax ? taxRecipient : Cp1251(recipients[recipient]);
    fields["POLU_INN"] = tax ? "7701060052" : std::to_string(5260123450LL + static_cast<long long>(recipient));
    fields["POLU_KPP"] = "770801001";
    fields["POLU_ACC"] = tax ? "03100643000000017300" : "4070281050000007654" + std::to_string(recipient);
    fields["BPOL_BIC"] = "044525593";
    fields["BPOL_ACC"] = "30101810200000000593";
    fields["BPOL_NAME"] = Cp1251("АО \"АЛЬФА-БАНК\" Г. МОСКВА");
    fields["SUM_NUMB"] = std::to_string(100 + random() % 500000) + "-" + std::to_string(random() % 100);
    fields["SUM_TEXT"] = Cp1251("Сорок восемь тысяч семьсот тридцать рублей 05 копеек");
    std::string purpose = tax ? Cp1251("Налог на доходы физических лиц за месяц") : Cp1251(purposes[random() % std::size(purposes)]);
    if (i % kSearchEvery == 7) purpose += Cp1251(", склад в Зеленограде");
    purpose += Cp1251(" В т.ч. НДС 22% - 8787 рублей 46 копеек.");
    fields["NDS"] = purpose;
    fields["NDS_PR"] = "22";
    fields["OCHER"] = "5";
    fields["VID_OPER"] = "01";
    fields["VID_PL"] = Cp1251("электронно");
    fields["SSTATUS"] = tax ? "01" : "";
    fields["CODBCLAS"] = tax ? "18210102010011000110" : "";
    fields["CODOKATO"] = tax ? "45382000" : "";
    for (const char* code : {"NALPER", "NALPLAT", "NDNAL", "DDNAL", "TYPNAL"}) fields[code] = "0";
    char folder[16];
    std::snprintf(folder, sizeof folder, "%04d-%02d", year, month);
    const fs::path file = scale.documents / folder / ("p" + std::to_string(i) + ".kyd");
    if (i < 36) fs::create_directories(file.parent_path());
    std::ostringstream text;
    WriteDocumentFile(text, "0401060", fields);
    const std::string bytes = text.str();
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    scale.documentBytes += bytes.size();
  }
}

Scale& TheScale() {
  static Scale scale = [] {
    Scale made;
    made.root = fs::temp_directory_path() / "vyr_journal_bench";
    fs::remove_all(made.root);
    made.documents = made.root / "documents";
    made.journal = made.root / "journal";
    WriteDocuments(made);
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
  for (auto _ : state) {
    CJournalWnd pane;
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
  filter.search = Cp1251("зеленоград");
  std::size_t found = 0;
  for (auto _ : state) {
    found = journal.Totals(filter).count;
    JournalFilter page = filter;
    page.limit = JournalTableModel::kPageSize;
    benchmark::DoNotOptimize(journal.Find(page));
  }
  if (found != kDocuments / kSearchEvery) state.SkipWithError("the search found another number of documents");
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
