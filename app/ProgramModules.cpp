#include "ProgramModules.h"

#include <dlfcn.h>

#include <iostream>
#include <string>
#include <system_error>

#include "CheckCommand.h"
#include "CodePage.h"

namespace fs = std::filesystem;

namespace {

// The module beside the executable in the build's program folder, or in PREFIX/lib/vyr
// beside an installed PREFIX/bin/vyr.
void* LoadModule(const char* file, std::string& reason) {
  std::error_code error;
  const fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
  for (const fs::path& candidate : {folder / file, folder.parent_path() / "lib" / "vyr" / file}) {
    std::error_code missing;
    if (!fs::exists(candidate, missing)) continue;
    // Lazy binding, as for the libraries a program is linked with; the module's symbols stay its own.
    if (void* module = dlopen(candidate.c_str(), RTLD_LAZY | RTLD_LOCAL)) return module;
    const char* why = dlerror();
    reason = why != nullptr ? why : candidate.string();
    return nullptr;
  }
  reason = Cp1251ToUtf8("не найден файл "_w) + file + Cp1251ToUtf8(" рядом с программой"_w);
  return nullptr;
}

template <typename Entry>
Entry FindEntry(const char* file, const char* name, std::string& reason) {
  void* module = LoadModule(file, reason);
  if (module == nullptr) return nullptr;
  void* entry = dlsym(module, name);
  if (entry == nullptr) {
    const char* why = dlerror();
    reason = std::string(name) + ": " + (why != nullptr ? why : "");
  }
  return reinterpret_cast<Entry>(entry);
}

void ReportMissingModule(std::string_view what, const std::string& reason) {
  std::cerr << "vyr: " << Cp1251ToUtf8(what) << Cp1251ToUtf8(" недоступны: "_w) << reason << '\n';
}

}  // namespace

int RunCommandModule(int argc, char** argv) {
  std::string reason;
  const auto entry = FindEntry<CommandEntry>(kCommandModuleFile, kCommandEntry, reason);
  if (entry == nullptr) {
    ReportMissingModule("журнал, обмен с банком и загрузка справочников"_w, reason);
    return kExitUnusableInput;
  }
  return entry(argc, argv);
}

int RunWindowModule(int argc, char** argv) {
  std::string reason;
  const auto entry = FindEntry<WindowEntry>(kGuiModuleFile, kWindowEntry, reason);
  if (entry == nullptr) {
    ReportMissingModule("окно и печать"_w, reason);
    return kExitFaults;
  }
  return entry(argc, argv);
}

int RunPdfModule(int argc, char** argv, const PdfRequest& request) {
  std::string reason;
  const auto entry = FindEntry<PdfEntry>(kGuiModuleFile, kPdfEntry, reason);
  if (entry == nullptr) {
    ReportMissingModule("окно и печать"_w, reason);
    return kExitUnusableInput;
  }
  return entry(argc, argv, &request);
}
