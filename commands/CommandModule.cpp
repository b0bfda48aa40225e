// The entry of vyr_commands.so: the headless commands that use the journal (SQLite) or read
// archives (zip), on Qt Core's application object. Everything else in the module is its own
// (the linker keeps its libraries' symbols inside it).

#include <QCoreApplication>

#include <iostream>

#include "vocab/BankDirectoryFiles.h"
#include "core/CodePage.h"
#include "core/DataPlaces.h"
#include "core/Settings.h"
#include "program/CheckCommand.h"
#include "program/ProgramCommandLine.h"
#include "program/ProgramModules.h"

VYR_MODULE_ENTRY int VyrRunCommand(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("vyr"));
  QCoreApplication::setApplicationVersion(ProgramVersion());
  const DataPlaces places = DataPlaces::OfRunningProgram();
  // Nothing is written where the command happens to run.
  if (const std::string problem = places.Problem(); !problem.empty()) {
    std::cerr << "vyr: " << Cp1251ToUtf8(problem) << '\n';
    return kExitUnusableInput;
  }
  const ApplicationProfile profile(ApplicationProfile::DefaultPath());
  ProgramCommandLine commandLine;
  if (const auto usage = commandLine.Parse(QCoreApplication::arguments(), &app)) return *usage;
  return commandLine.RunHeadless(argc, argv, places, profile);
}

VYR_MODULE_ENTRY void VyrImportBankDirectory(const std::filesystem::path* file, const std::filesystem::path* dataFolder,
                                             BankImportResult* result) {
  *result = ImportBankDirectoryFile(*file, *dataFolder);
}
