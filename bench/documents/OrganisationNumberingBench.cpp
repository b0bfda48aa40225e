// A new document's values (Ctrl+N) from the profile alone, as before organisations, and
// with the book of organisations answering the own requisites, the counter and the defaults
// from the current organisation's file: what the window spends on each new document.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <stdlib.h>

#include "core/FormIdentity.h"
#include "forms/AutoFill.h"
#include "store/Organisations.h"

namespace fs = std::filesystem;

namespace {

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "vyr-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~Folder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// A profile whose new orders fill the payer and the bank, as an accountant's does.
void FillProfile(ApplicationProfile& profile) {
  for (auto [key, value] : {std::pair{"SetPltAuto", "1"}, {"SetBankAuto", "1"}, {"PltInn", "7701234560"},
                            {"PltKpp", "770101001"}, {"PltAcc", "40702810200000012345"}, {"PltName", "OOO"},
                            {"BankBik", "044525225"}, {"BankAcc", "30101810400000000225"}, {"StartNo", "1"}})
    profile.WriteString(kPaymentOrderId, key, value);
}

void NewOrderFromTheProfile(benchmark::State& state) {
  Folder folder;
  ApplicationProfile profile(folder.Path() / "vyr_l.ini");
  FillProfile(profile);
  for (auto _ : state) benchmark::DoNotOptimize(NewDocumentValues(kPaymentOrderId, profile));
}

void NewOrderOfTheCurrentOrganisation(benchmark::State& state) {
  Folder folder;
  ApplicationProfile profile(folder.Path() / "vyr_l.ini");
  FillProfile(profile);
  OrganisationBook book(folder.Path() / "organisations", profile);
  if (!book.Load()) throw std::runtime_error("no organisations");
  for (int i = 2; i <= 3; ++i) {
    Organisation other;
    other.inn = "770200000" + std::to_string(i);
    other.accounts.push_back({"4070281040000000000" + std::to_string(i), "044525225", "bank", "30101810400000000225"});
    std::string failure;
    book.Add(other, failure);
  }
  profile.SetOverlay(&book);
  for (auto _ : state) benchmark::DoNotOptimize(NewDocumentValues(kPaymentOrderId, profile));
}

}  // namespace

BENCHMARK(NewOrderFromTheProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(NewOrderOfTheCurrentOrganisation)->Unit(benchmark::kMicrosecond);
