// The entries of vyr_gui.so: the window program, the printing into PDF and on a printer. Everything else
// in the module is its own (the linker keeps its libraries' symbols inside it).

#include "program/ProgramModules.h"

#include <QGuiApplication>

#include <iostream>

#include "gui/Application.h"
#include "core/DataPlaces.h"
#include "core/Settings.h"
#include "forms/CheckSources.h"
#include "forms/SingleTaxPayment.h"
#include "gui/print/PdfExport.h"
#include "gui/print/PrintCommand.h"
#include "vocab/BankDirectory.h"
#include "program/ProgramCommandLine.h"

VYR_MODULE_ENTRY int VyrRunWindow(int argc, char** argv) {
  Application app(argc, argv);
  ProgramCommandLine commandLine;
  if (const auto usage = commandLine.Parse(QCoreApplication::arguments())) return *usage;
  // The window takes no "--" options; help and version by their other spellings ("-?").
  commandLine.ShowHelpOrVersion(app, app.Places());

  Application::UseMessageBoxes();
  // A command-line document that cannot be opened ends the program (the reason was shown);
  // one handed to the window already running ends it too, successfully.
  // The document's name as the system gave it: Qt's argument list loses bytes that are not UTF-8.
  if (!app.InitInstance(commandLine.Documents(argc, argv))) {
    app.ExitInstance();
    return app.ForwardedToRunningWindow() ? 0 : 1;
  }
  app.OfferFirstStartSteps();
  const int code = app.exec();
  app.ExitInstance();
  return code;
}

VYR_MODULE_ENTRY int VyrRunPdf(int argc, char** argv, const PdfRequest* request) {
  const DataPlaces places = DataPlaces::OfRunningProgram();
  // Painting needs fonts and a paint engine, not a window: the GUI application, offscreen.
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("vyr"));
  const ApplicationProfile profile(ApplicationProfile::DefaultPath());
  return ExportDocumentsToPdf(places, profile, request->documents, request->pdf, request->copies, std::cerr);
}

VYR_MODULE_ENTRY int VyrRunPrint(int argc, char** argv, const PrintRequest* request) {
  const DataPlaces places = DataPlaces::OfRunningProgram();
  // The printer's pages are painted as the PDF's are: the GUI application, offscreen.
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("vyr"));
  const ApplicationProfile profile(ApplicationProfile::DefaultPath());
  // The check of the window's print: the same directory of banks and rules.
  const BankDirectory directory = LoadProgramBankDirectory(places);
  const std::optional<SingleTaxPaymentRules> rules = ReadProgramSingleTaxPaymentRules(places);
  return RunPrintCommand(places, profile, {directory, rules ? &*rules : nullptr, &profile},
                         {request->documents, request->printer, request->copies}, std::cout, std::cerr);
}
