#include "program/ModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "core/CodePage.h"

namespace fs = std::filesystem;

void* LoadProgramModule(const char* file, std::string& reason) {
  std::error_code error;
  const fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
  for (const fs::path& candidate : {folder / file, folder.parent_path() / VYR_INSTALL_MODULE_DIR / file}) {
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

void* FindModuleEntry(const char* file, const char* name, std::string& reason) {
  void* module = LoadProgramModule(file, reason);
  if (module == nullptr) return nullptr;
  void* entry = dlsym(module, name);
  if (entry == nullptr) {
    const char* why = dlerror();
    reason = std::string(name) + ": " + (why != nullptr ? why : "");
  }
  return entry;
}
