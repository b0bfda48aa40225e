// What the user waits for in the window: the main window built and shown (both forms,
// the pane, the vocabularies from voc/), and a document opened into its form.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <memory>

#include "gui/MainWindow.h"
#include "program/ProgramCommandLine.h"
#include "vocab/BankDirectory.h"
#include "forms/SingleTaxPayment.h"
#include "gui/PaymentDocument.h"
#include "core/Settings.h"
#include "core/DataPlaces.h"

namespace {

namespace fs = std::filesystem;

// The offscreen platform on a temporary home and profile, with the build's program
// folder (vocabularies and bank directory), so the user's files are not touched.
// The application object lives until the process ends: destroyed among the static
// objects, after Qt's own, it would crash on the way out.
void EnsureApplication() {
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static const fs::path home = fs::temp_directory_path() / "vyr_window_bench";
    fs::create_directories(home);
    qputenv("VYR_HOME", QByteArray::fromStdString(home.string()));
    static int argc = 1;
    static char name[] = "window_bench";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)application;
}

// The build's program folder, with the home folder the application's set-up gave.
const DataPlaces& Places() {
  EnsureApplication();
  static const DataPlaces places(VYR_PROGRAM_DIR);
  return places;
}

// A profile of the benchmark's own, beside its home folder.
ApplicationProfile& BenchProfile() {
  static ApplicationProfile profile(fs::temp_directory_path() / "vyr_window_bench" / "profile" / "vyr_l.ini");
  return profile;
}

void StartWindow(benchmark::State& state) {
  EnsureApplication();
  for (auto _ : state) {
    // As the window's start does: the directory of banks first, then the window.
    BankDirectory directory = LoadProgramBankDirectory(Places());
    const auto rules = ReadProgramSingleTaxPaymentRules(Places());
    auto frame = std::make_unique<MainWindow>(Places(), BenchProfile(), directory, rules ? &*rules : nullptr);
    frame->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(frame.get());
  }
  state.SetLabel("main window created and shown");
}
BENCHMARK(StartWindow)->Unit(benchmark::kMillisecond);

void OpenDocument(benchmark::State& state) {
  EnsureApplication();
  BankDirectory directory = LoadProgramBankDirectory(Places());
  const auto rules = ReadProgramSingleTaxPaymentRules(Places());
  MainWindow frame(Places(), BenchProfile(), directory, rules ? &*rules : nullptr);
  frame.show();
  const fs::path sample = fs::path(VYR_SOURCE_DIR) / "resources" / "samples" / "payment-order.kyd";
  for (auto _ : state) {
    if (!frame.Document().OnOpenDocument(sample)) state.SkipWithError("the sample document did not open");
    QApplication::processEvents();
  }
  state.SetLabel("payment order read and shown");
}
BENCHMARK(OpenDocument)->Unit(benchmark::kMillisecond);

}  // namespace
