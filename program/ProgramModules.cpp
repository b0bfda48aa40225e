#include "program/ProgramModules.h"

#include <iostream>
#include <string>
#include <system_error>

#include "program/CheckCommand.h"
#include "core/CodePage.h"
#include "program/ModuleLoader.h"

namespace fs = std::filesystem;

namespace {

// The module's entry run with `arguments`; a module that cannot be loaded is reported with
// the reason, naming `what` the run is missing, and ends the run with `missingExit`.
template <typename Entry, typename... Arguments>
int RunModuleEntry(const char* file, const char* name, std::string_view what, int missingExit,
                   Arguments... arguments) {
  std::string reason;
  const auto entry = FindModuleEntry<Entry>(file, name, reason);
  if (entry == nullptr) {
    std::cerr << "vyr: " << Cp1251ToUtf8(what) << Cp1251ToUtf8(" недоступны: "_w) << reason << '\n';
    return missingExit;
  }
  return entry(arguments...);
}

constexpr std::string_view kCommandsWhat = "журнал, обмен с банком и загрузка справочников"_w;
constexpr std::string_view kGuiWhat = "окно и печать"_w;

}  // namespace

int RunCommandModule(int argc, char** argv) {
  return RunModuleEntry<CommandEntry>(kCommandModuleFile, kCommandEntry, kCommandsWhat, kExitUnusableInput, argc,
                                      argv);
}

int RunWindowModule(int argc, char** argv) {
  return RunModuleEntry<WindowEntry>(kGuiModuleFile, kWindowEntry, kGuiWhat, kExitFaults, argc, argv);
}

int RunPdfModule(int argc, char** argv, const PdfRequest& request) {
  return RunModuleEntry<PdfEntry>(kGuiModuleFile, kPdfEntry, kGuiWhat, kExitUnusableInput, argc, argv, &request);
}

int RunPrintModule(int argc, char** argv, const PrintRequest& request) {
  return RunModuleEntry<PrintEntry>(kGuiModuleFile, kPrintEntry, kGuiWhat, kExitUnusableInput, argc, argv, &request);
}
