// vyr: the window, or a headless command: --check, --pdf and --print over document files, --reindex
// and --report over the journal of documents, --export-1c and --import-1c for the bank,
// --import-banks and --import-statement.
//
// Each run loads only the libraries it needs (ProgramModules.h): --check, --help and
// --version run here on Qt Core alone; the journal and import commands in the module of the
// commands, still without the GUI; the window, the PDF and the printing in the GUI module.

#include <QCoreApplication>
#include <QStringList>

#include "core/DataPlaces.h"
#include "core/Settings.h"
#include "program/ProgramCommandLine.h"
#include "program/ProgramModules.h"

namespace {

// A command needs no display; the PDF and the printed pages are painted on the offscreen
// platform. Qt's note about
// a missing runtime directory is not the command's to print.
void StartHeadless() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietHeadlessMessages);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!WantsHeadless(argc, argv)) return RunWindowModule(argc, argv);

  // The command line is read before any application object exists: a module makes its own.
  QStringList arguments;
  arguments.reserve(argc);
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  ProgramCommandLine commandLine;
  if (!commandLine.Accepts(arguments)) {
    QCoreApplication app(argc, argv);
    return *commandLine.Parse(arguments, &app);
  }
  if (const std::optional<int> misplaced = commandLine.MisplacedOrganisation()) return *misplaced;
  switch (commandLine.Asked()) {
    case ProgramCommand::Window:
      // Only Qt's own options ("--style fusion"): the window. An option of a command without
      // the command is a usage error.
      if (commandLine.AnyOptionSet()) return ProgramCommandLine::NoCommand();
      return RunWindowModule(argc, argv);
    case ProgramCommand::Pdf: {
      int usageExit = 0;
      const auto pdf = commandLine.Pdf(argc, argv, &usageExit);
      if (!pdf) return usageExit;
      StartHeadless();
      return RunPdfModule(argc, argv, {commandLine.Documents(argc, argv), pdf->pdf, pdf->copies});
    }
    case ProgramCommand::Print: {
      int usageExit = 0;
      const auto print = commandLine.Print(&usageExit);
      if (!print) return usageExit;
      StartHeadless();
      return RunPrintModule(argc, argv, {commandLine.Documents(argc, argv), print->printer, print->copies});
    }
    case ProgramCommand::Organisations:
    case ProgramCommand::Reindex:
    case ProgramCommand::Statement:
    case ProgramCommand::Report:
    case ProgramCommand::Exchange:
    case ProgramCommand::ImportBanks:
    case ProgramCommand::OfficeInit:
    case ProgramCommand::OfficePush:
      StartHeadless();
      return RunCommandModule(argc, argv);
    case ProgramCommand::Help:
    case ProgramCommand::Version:
    case ProgramCommand::Check:
      break;
  }

  StartHeadless();
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("vyr"));
  QCoreApplication::setApplicationVersion(ProgramVersion());
  const DataPlaces places = DataPlaces::OfRunningProgram();
  const ApplicationProfile profile(ApplicationProfile::DefaultPath());
  commandLine.ShowHelpOrVersion(app, places, false);
  return commandLine.RunCheck(argc, argv, places, profile);
}
