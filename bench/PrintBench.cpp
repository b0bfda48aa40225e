// Printing speed: documents painted through the official templates into PDF files held
// in memory. Counter ms_per_page is the time of one printed page.
#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "DocumentFile.h"
#include "KymPrintingLibrary.h"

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

}  // namespace

BENCHMARK_CAPTURE(PrintDocumentToPdf, PaymentOrder, "payment-order.kyd", "0401060")
    ->Iterations(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintDocumentToPdf, PaymentRequest, "payment-request.kyd", "0401061")
    ->Iterations(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintCopiesInOneJob, PaymentOrder, "payment-order.kyd", "0401060")
    ->Arg(4)->Iterations(250)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintCopiesInOneJob, ThousandPaymentOrders, "payment-order.kyd", "0401060")
    ->Arg(1000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
