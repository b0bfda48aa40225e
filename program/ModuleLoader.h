#pragma once
// Finding and loading the program's modules (ProgramModules.h): beside the executable in the
// build's program folder, or in the module folder of an installed PREFIX/bin/vyr
// (PREFIX/lib/x86_64-linux-gnu/vyr on Debian). Loaded once, never unloaded; the module's
// symbols stay its own.

#include <string>

// The module, or null with the reason (UTF-8) why it cannot be loaded.
void* LoadProgramModule(const char* file, std::string& reason);

// The module's entry `name`, or null with the reason (UTF-8).
void* FindModuleEntry(const char* file, const char* name, std::string& reason);

template <typename Entry>
Entry FindModuleEntry(const char* file, const char* name, std::string& reason) {
  return reinterpret_cast<Entry>(FindModuleEntry(file, name, reason));
}
