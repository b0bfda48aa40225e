// The directory of banks at the size of a real full ED807 file (1,428 entries, built from the
// real 2026 sample by repeating its entries under new BIKs): parsing it into records, the
// same extraction by python3-lxml, loading the compiled index, and a search per keystroke.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "vocab/BankDirectoryFiles.h"
#include "vocab/BankSearch.h"
#include "core/CodePage.h"
#include "vocab/CompiledBankDirectory.h"
#include "vocab/Ed807Reader.h"
#include "core/FileAccess.h"
#include "tests/common/RealSizeEd807.h"

namespace {

constexpr std::size_t kEntries = 1428;

std::string ReadFile(const std::filesystem::path& file) {
  std::error_code error;
  auto bytes = ReadWholeFile(file, error);
  if (!bytes) std::abort();
  return *bytes;
}

// The real 2026 sample at the size of a full file.
std::string RealSizeDirectory() {
  return RealSizeEd807(ReadFile(std::filesystem::path(VYR_SOURCE_DIR) / "tests/vocab/ed807/20260417_ED807_first40.xml"),
                       kEntries);
}

struct Fixture {
  std::filesystem::path folder, xml;
  std::string bytes;
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyr-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    bytes = RealSizeDirectory();
    xml = folder / "20260417_ED807_full.xml";
    if (ReplaceFileContents(xml, bytes)) std::abort();
    if (!ImportBankDirectoryFile(xml, folder / "banks").imported) std::abort();
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const Fixture& TheFixture() {
  static const Fixture fixture;
  return fixture;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double ParseMilliseconds(const std::string& bytes) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(ReadEd807(bytes));
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ParseEd807(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  std::size_t records = 0;
  for (auto _ : state) records = ReadEd807(fixture.bytes).directory->records.size();
  state.counters["records"] = static_cast<double>(records);
  state.counters["file_KB"] = static_cast<double>(fixture.bytes.size()) / 1024.0;
}
BENCHMARK(BM_ParseEd807)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Our parse against python3-lxml extracting the same records in-process: five rounds of
// both in turn (the machine's load changes under both alike), medians of the rounds.
void BM_ParseAgainstLxml(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  const std::string command = std::string("/usr/bin/python3 ") + VYR_SOURCE_DIR + "/tools/ed807_lxml_extract.py " +
                              fixture.xml.string() + " 7";
  std::vector<double> pythonRounds, ourRounds;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
      char line[128] = {};
      double python = 0;
      unsigned long records = 0;
      if (!pipe || !std::fgets(line, sizeof line, pipe.get()) ||
          std::sscanf(line, "%lf %lu", &python, &records) != 2 || records != kEntries) {
        state.SkipWithError("python3-lxml did not run (/usr/bin/python3 with python3-lxml)");
        return;
      }
      pythonRounds.push_back(python);
      std::vector<double> parses;
      for (int i = 0; i < 7; ++i) parses.push_back(ParseMilliseconds(fixture.bytes));
      ourRounds.push_back(Median(parses));
    }
  }
  const double python = Median(pythonRounds), ours = Median(ourRounds);
  state.counters["lxml_median_ms"] = python;
  state.counters["ours_median_ms"] = ours;
  state.counters["times_faster"] = python / ours;
}
BENCHMARK(BM_ParseAgainstLxml)->Unit(benchmark::kSecond)->Iterations(1);

// The floor under the parse: expat alone over the same bytes, windows-1251 through the same
// unknown-encoding handler, namespaces on, handlers that do nothing.
int XMLCALL Cp1251Map(void*, const XML_Char*, XML_Encoding* info) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t cp = codepage_detail::Cp1251ByteToCodePoint(static_cast<unsigned char>(byte));
    info->map[byte] = (cp == 0 && byte != 0) ? -1 : static_cast<int>(cp);
  }
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

void BM_ExpatAloneOverTheSameFile(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreateNS(nullptr, '|');
    XML_SetUnknownEncodingHandler(parser, &Cp1251Map, nullptr);
    XML_SetElementHandler(parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    if (XML_Parse(parser, fixture.bytes.data(), static_cast<int>(fixture.bytes.size()), XML_TRUE) != XML_STATUS_OK)
      state.SkipWithError("expat refused the file");
    XML_ParserFree(parser);
  }
}
BENCHMARK(BM_ExpatAloneOverTheSameFile)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// What the window and --check do at start: read the compiled index and check it.
void BM_LoadCompiledIndex(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  std::size_t records = 0, bytes = 0;
  for (auto _ : state) {
    std::string error;
    const auto directory = LoadImportedBankDirectory(fixture.folder / "banks", error);
    if (!directory) state.SkipWithError("the index did not load");
    records = directory->Count();
  }
  bytes = std::filesystem::file_size(fixture.folder / "banks" / "directory.idx");
  state.counters["records"] = static_cast<double>(records);
  state.counters["index_KB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_LoadCompiledIndex)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Typing "сбербанк москва" into the pane's search line: one search over the whole directory
// per keystroke; the time is per keystroke.
void BM_SearchPerKeystroke(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  std::string error;
  const auto directory = LoadImportedBankDirectory(fixture.folder / "banks", error);
  const std::string typed = *Utf8ToCp1251("уфк по тульской");
  std::size_t found = 0;
  for (auto _ : state) {
    for (std::size_t length = 1; length <= typed.size(); ++length)
      found += SearchBanks(*directory, std::string_view(typed).substr(0, length), directory->Count()).size();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typed.size()));
  state.counters["us_per_keystroke"] = benchmark::Counter(
      static_cast<double>(state.iterations() * typed.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_SearchPerKeystroke)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
