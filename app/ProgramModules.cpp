#include "ProgramModules.h"

#include <iostream>
#include <string>
#include <system_error>

#include "CheckCommand.h"
#include "CodePage.h"
#include "ModuleLoader.h"

namespace fs = std::filesystem;

namespace {

void ReportMissingModule(std::string_view what, const std::string& reason) {
  std::cerr << "vyr: " << Cp1251ToUtf8(what) << Cp1251ToUtf8(" недоступны: "_w) << reason << '\n';
}

}  // namespace

int RunCommandModule(int argc, char** argv) {
  std::string reason;
  const auto entry = FindModuleEntry<CommandEntry>(kCommandModuleFile, kCommandEntry, reason);
  if (entry == nullptr) {
    ReportMissingModule("журнал, обмен с банком и загрузка справочников"_w, reason);
    return kExitUnusableInput;
  }
  return entry(argc, argv);
}

int RunWindowModule(int argc, char** argv) {
  std::string reason;
  const auto entry = FindModuleEntry<WindowEntry>(kGuiModuleFile, kWindowEntry, reason);
  if (entry == nullptr) {
    ReportMissingModule("окно и печать"_w, reason);
    return kExitFaults;
  }
  return entry(argc, argv);
}

int RunPdfModule(int argc, char** argv, const PdfRequest& request) {
  std::string reason;
  const auto entry = FindModuleEntry<PdfEntry>(kGuiModuleFile, kPdfEntry, reason);
  if (entry == nullptr) {
    ReportMissingModule("окно и печать"_w, reason);
    return kExitUnusableInput;
  }
  return entry(argc, argv, &request);
}
