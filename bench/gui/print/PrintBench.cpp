// Printing speed: documents painted through the official templates into PDF files held
// in memory. Counter ms_per_page is the time of one printed page. The cost of a page as the
// slope over many pages, copies of one document and distinct documents, is compared with
// reportlab drawing the same page (python3-reportlab).
#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "store/DocumentFile.h"
#include "core/CodePage.h"
#include "gui/print/KymPrintingLibrary.h"
#include "bench/common/ProcessTiming.h"

namespace {

void EnsureApplication() {
  static std::unique_ptr<QGuiApplication> application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "print_bench";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
}

struct Sample {
  std::string templatePath;
  std::vector<std::string> names;
  std::vector<std::string> values;
};

Sample LoadSample(const char* document, const char* formId) {
  const std::filesystem::path root(VYR_SOURCE_DIR);
  std::ifstream in(root / "resources" / "samples" / document, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Sample sample;
  sample.templatePath = (root / "resources" / "print" / (std::string(formId) + ".kym")).string();
  for (const auto& [code, value] : ReadDocumentText(bytes).fields) {
    sample.names.push_back(code);
    sample.values.push_back(value);
  }
  return sample;
}

// One document per iteration, as the print command makes it: template opened, data
// handed over, one copy painted, the PDF finished.
void PrintDocumentToPdf(benchmark::State& state, const char* document, const char* formId) {
  EnsureApplication();
  const Sample sample = LoadSample(document, formId);
  std::size_t bytes = 0;
  std::chrono::duration<double, std::milli> elapsed{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&buffer);
      writer.setResolution(1200);
      PrintTarget target(&writer);
      KymPrintingLibrary library;
      const auto form = library.OpenForm(sample.templatePath);
      library.SetFormData(form, sample.names, sample.values);
      library.PrintForm(form, &target, "bench", 0);
      if (!target.Finish() || target.PageCount() != 1) state.SkipWithError("nothing printed");
    }
    bytes = static_cast<std::size_t>(buffer.size());
    benchmark::DoNotOptimize(bytes);
    elapsed += std::chrono::steady_clock::now() - start;
  }
  state.counters["ms_per_page"] = elapsed.count() / static_cast<double>(state.iterations());
  state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024.0;
}

// Copies of one document as pages of one job (the copies of a print).
void PrintCopiesInOneJob(benchmark::State& state, const char* document, const char* formId) {
  EnsureApplication();
  const Sample sample = LoadSample(document, formId);
  KymPrintingLibrary library;
  const auto form = library.OpenForm(sample.templatePath);
  library.SetFormData(form, sample.names, sample.values);
  const int copies = static_cast<int>(state.range(0));
  std::chrono::duration<double, std::milli> elapsed{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    PrintTarget target(&writer);
    for (int i = 0; i < copies; ++i) library.PrintForm(form, &target, "bench", 0);
    if (!target.Finish() || target.PageCount() != copies) state.SkipWithError("pages missing");
    elapsed += std::chrono::steady_clock::now() - start;
  }
  state.counters["ms_per_page"] = elapsed.count() / static_cast<double>(state.iterations() * copies);
}

// --- Cost per page against reportlab -------------------------------------------------

constexpr int kFewPages = 1;
constexpr int kManyPages = 101;
constexpr int kRounds = 7;

struct Document {
  std::vector<std::string> names, values;
};

// Distinct documents from the sample: number, sum, payer and purpose differ in each.
std::vector<Document> DistinctDocuments(const Sample& sample, int count) {
  std::vector<Document> documents;
  for (int i = 0; i < count; ++i) {
    Document document{sample.names, sample.values};
    for (std::size_t f = 0; f < document.names.size(); ++f) {
      const std::string& name = document.names[f];
      std::string& value = document.values[f];
      const std::string number = std::to_string(i + 1);
      if (name == "NDOC") value = std::to_string(100 + i);
      else if (name == "SUM_NUMB") value = std::to_string(1000 + 37 * i) + "-" + std::to_string(10 + i % 90);
      else if (name == "PLAT_NAME" || name == "POLU_NAME") value += " " + number;
      else if (name == "NDS") value = std::to_string(i + 1) + " " + value;
    }
    documents.push_back(std::move(document));
  }
  return documents;
}

// One print job into a PDF in memory: `pages` copies of the first document (its texts
// fitted once), or the documents in turn, each opened and handed over as its own print.
double PrintJobMilliseconds(const std::string& templatePath, const std::vector<Document>& documents, int pages,
                            bool copies, std::size_t* pdfBytes = nullptr) {
  const auto start = std::chrono::steady_clock::now();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    PrintTarget target(&writer);
    KymPrintingLibrary library;
    if (copies) {
      const auto form = library.OpenForm(templatePath);
      library.SetFormData(form, documents.front().names, documents.front().values);
      for (int i = 0; i < pages; ++i) library.PrintForm(form, &target, "bench", 0);
    } else {
      for (int i = 0; i < pages; ++i) {
        const Document& document = documents[static_cast<std::size_t>(i) % documents.size()];
        const auto form = library.OpenForm(templatePath);
        library.SetFormData(form, document.names, document.values);
        library.PrintForm(form, &target, "bench", 0);
        library.CloseForm(form);
      }
    }
    if (!target.Finish() || target.PageCount() != pages) return -1;
  }
  if (pdfBytes) *pdfBytes = static_cast<std::size_t>(buffer.size());
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string FontFile(const KymFont& font) {
  const std::string command = "fc-match -f '%{file}' '" + font.family + (font.bold ? ":bold" : "") + "'";
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  char path[4096] = {};
  if (!pipe || !std::fgets(path, sizeof path, pipe.get())) return {};
  return path;
}

// The page as the peer draws it: the same lines, boxes and text lines in the same fonts
// and sizes at the same places.
bool WritePageDescription(const std::string& templatePath, const Document& document, const std::filesystem::path& file) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(1200);
  PrintTarget target(&writer);
  KymPrintingLibrary library;
  const auto form = library.OpenForm(templatePath);
  library.SetFormData(form, document.names, document.values);
  library.PrintForm(form, &target, "bench", 0);
  const KymLayout* page = library.Template(form);
  if (page == nullptr || library.LastPlacement().size() != page->fields.size() ||
      library.LastCaptions().size() != page->texts.size())
    return false;
  std::ostringstream out;
  static std::map<std::string, std::string> files;
  for (std::size_t i = 0; i < page->fonts.size(); ++i) {
    const KymFont& font = page->fonts[i];
    const std::string key = font.family + (font.bold ? ":bold" : "");
    if (!files.contains(key)) files[key] = FontFile(font);
    if (files[key].empty()) return false;
    out << "font\tF" << (font.bold ? "B" : "R") << font.family << '\t' << files[key] << '\n';
  }
  for (const KymLine& line : page->lines)
    out << "line\t" << line.x1 << '\t' << line.y1 << '\t' << line.x2 << '\t' << line.y2 << '\t' << line.width << '\n';
  for (const KymBox& box : page->boxes)
    out << "box\t" << box.rect.x << '\t' << box.rect.y << '\t' << box.rect.width << '\t' << box.rect.height << '\t'
        << box.width << '\n';
  const auto texts = [&](const PlacedValue& placed, const KymTextStyle& style) {
    if (placed.lineCount == 0) return;
    const KymFont& font = page->fonts[static_cast<std::size_t>(style.font)];
    const double lineHeight = placed.text.height() / placed.lineCount;
    std::istringstream lines(placed.printed.toStdString());
    int number = 0;
    for (std::string line; std::getline(lines, line); ++number)
      out << "text\tF" << (font.bold ? "B" : "R") << font.family << '\t' << placed.pointSize << '\t'
          << placed.text.left() << '\t' << placed.text.top() + (number + 0.8) * lineHeight << '\t' << line << '\n';
  };
  for (std::size_t i = 0; i < page->texts.size(); ++i) texts(library.LastCaptions()[i], page->texts[i].style);
  for (std::size_t i = 0; i < page->fields.size(); ++i) texts(library.LastPlacement()[i], page->fields[i].style);
  std::ofstream(file, std::ios::binary) << out.str();
  return true;
}

struct PeerPages {
  std::filesystem::path folder;
  std::vector<std::filesystem::path> files;
  PeerPages() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyr-print-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
  }
  ~PeerPages() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// Rounds of ours and of reportlab in turn (the machine's load moves both alike), medians of
// the rounds. Ours: the slope of a job of kManyPages pages over one of kFewPages.
void PdfPageCostAgainstReportlab(benchmark::State& state, bool copies, double goal) {
  EnsureApplication();
  const Sample sample = LoadSample("payment-order.kyd", "0401060");
  const std::vector<Document> documents = DistinctDocuments(sample, copies ? 1 : 20);
  PeerPages peer;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    peer.files.push_back(peer.folder / ("page" + std::to_string(i) + ".tsv"));
    if (!WritePageDescription(sample.templatePath, documents[i], peer.files.back())) {
      state.SkipWithError("the page for reportlab could not be described (fc-match from fontconfig)");
      return;
    }
  }
  std::string command = "/usr/bin/python3 " + std::string(VYR_SOURCE_DIR) + "/tools/reportlab_page.py";
  for (const auto& file : peer.files) command += " " + file.string();
  command += " " + std::to_string(kFewPages) + " " + std::to_string(kManyPages) + " 2>/dev/null";

  std::vector<double> ours, theirs, ourKb, theirKb;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      std::size_t fewBytes = 0, manyBytes = 0;
      const double few = PrintJobMilliseconds(sample.templatePath, documents, kFewPages, copies, &fewBytes);
      const double many = PrintJobMilliseconds(sample.templatePath, documents, kManyPages, copies, &manyBytes);
      if (few < 0 || many < 0) {
        state.SkipWithError("pages missing");
        return;
      }
      ours.push_back((many - few) / (kManyPages - kFewPages));
      ourKb.push_back(static_cast<double>(manyBytes - fewBytes) / (kManyPages - kFewPages) / 1024.0);
      const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
      char line[128] = {};
      double slope = 0, kb = 0;
      if (!pipe || !std::fgets(line, sizeof line, pipe.get()) || std::sscanf(line, "%lf %lf", &slope, &kb) != 2) {
        state.SkipWithError("reportlab did not run (/usr/bin/python3 with python3-reportlab)");
        return;
      }
      theirs.push_back(slope);
      theirKb.push_back(kb);
    }
  }
  state.counters["ours_ms"] = MedianOf(ours);
  state.counters["reportlab_ms"] = MedianOf(theirs);
  state.counters["ratio"] = MedianOf(ours) / MedianOf(theirs);
  state.counters["goal"] = goal;
  state.counters["ours_kb_per_page"] = MedianOf(ourKb);
  state.counters["reportlab_kb_per_page"] = MedianOf(theirKb);
}

void BM_PdfCopiesAgainstReportlab(benchmark::State& state) { PdfPageCostAgainstReportlab(state, true, 0.5); }
void BM_PdfDistinctDocumentsAgainstReportlab(benchmark::State& state) {
  PdfPageCostAgainstReportlab(state, false, 1.0);
}

}  // namespace

BENCHMARK_CAPTURE(PrintDocumentToPdf, PaymentOrder, "payment-order.kyd", "0401060")
    ->Iterations(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintDocumentToPdf, PaymentRequest, "payment-request.kyd", "0401061")
    ->Iterations(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintCopiesInOneJob, PaymentOrder, "payment-order.kyd", "0401060")
    ->Arg(4)->Iterations(250)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintCopiesInOneJob, ThousandPaymentOrders, "payment-order.kyd", "0401060")
    ->Arg(1000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfCopiesAgainstReportlab)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PdfDistinctDocumentsAgainstReportlab)->Unit(benchmark::kSecond)->Iterations(1);
