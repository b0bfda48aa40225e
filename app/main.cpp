// vyr: the window, or a headless command: --check and --pdf over a document file, --reindex
// and --report over the journal of documents, --export-1c and --import-1c for the bank.

#include <QCommandLineParser>
#include <QDir>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#include "BankImportCommand.h"
#include "CVyrApp.h"
#include "CheckCommand.h"
#include "CodePage.h"
#include "ExchangeCommands.h"
#include "PdfExport.h"
#include "QtText.h"
#include "ReindexCommand.h"
#include "ReportCommand.h"
#include "StatementCommand.h"

namespace {

// The headless commands must start without a display, so the platform is chosen
// before the application object exists.
bool WantsHeadless(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    for (const char* option : {"--check", "--pdf", "--import-banks", "--import-statement", "--reindex", "--report", "--help", "-h", "--version", "-v"})
      if (std::strcmp(argv[i], option) == 0) return true;
    if (ExchangeCommandLine::Wants(argv[i])) return true;
  }
  return false;
}

bool WantsVersion(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) return true;
  return false;
}

// Headless runs print only what the command has to say: Qt's note about a missing
// runtime directory is dropped, everything else still reaches stderr.
void QuietHeadlessMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << '\n';
}

}  // namespace

int main(int argc, char* argv[]) {
  if (WantsHeadless(argc, argv)) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietHeadlessMessages);
  }

  CVyrApp app(argc, argv);
  QApplication::setApplicationVersion(CVyrApp::Version() +
                                      QString::fromStdString(WantsVersion(argc, argv) ? BankDirectoryVersionLine() : ""));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Платежные документы: платежное поручение и платежное требование"));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption checkOption(QStringLiteral("check"),
                                       QStringLiteral("Проверить документ и вывести найденные ошибки."));
  const QCommandLineOption pdfOption(QStringLiteral("pdf"),
                                     QStringLiteral("Напечатать документ в PDF-файл <файл>."),
                                     QStringLiteral("файл"));
  const QCommandLineOption copiesOption(QStringLiteral("copies"),
                                        QStringLiteral("Число экземпляров при печати в PDF."),
                                        QStringLiteral("N"));
  const QCommandLineOption reindexOption(
      QStringLiteral("reindex"),
      QStringLiteral("Построить журнал документов заново; указанные папки (ПАПКА...) добавляются в него."));
  const QCommandLineOption reportOption(
      QStringLiteral("report"), QStringLiteral("Отчет по платежам за период С ПО (даты ДД.ММ.ГГГГ)."));
  const QCommandLineOption csvOption(QStringLiteral("csv"), QStringLiteral("Записать отчет в CSV-файл <файл>."),
                                     QStringLiteral("файл"));
  parser.addOption(checkOption);
  parser.addOption(pdfOption);
  parser.addOption(copiesOption);
  const QCommandLineOption importBanksOption(QStringLiteral("import-banks"),
                                             QStringLiteral("Загрузить справочник банков (ED807 *.xml, *.zip, *.dbf)."),
                                             QStringLiteral("файл"));
  parser.addOption(importBanksOption);
  const QCommandLineOption statementOption(
      QStringLiteral("import-statement"),
      QStringLiteral("Загрузить выписки банка <файл>...: проверить остатки, отметить исполненные поручения в журнале."));
  parser.addOption(statementOption);
  parser.addOption(reindexOption);
  parser.addOption(reportOption);
  parser.addOption(csvOption);
  const ExchangeCommandLine exchange(parser);
  parser.addPositionalArgument(QStringLiteral("документ"), QStringLiteral("Файл документа (*.kyd)."));
  parser.process(app);

  const QStringList documents = parser.positionalArguments();
  // The headless commands work on exactly one document file.
  const auto oneDocument = [&documents](const char* command) {
    if (documents.size() == 1) return true;
    std::cerr << command << ": " << Cp1251ToUtf8("укажите один файл документа"_w) << '\n';
    return false;
  };
  if (parser.isSet(reindexOption)) {
    std::vector<std::filesystem::path> folders;
    for (const QString& folder : documents) folders.push_back(ToFilePath(folder));
    return RunReindexCommand(folders, std::cout, std::cerr);
  }
  if (parser.isSet(statementOption)) {
    std::vector<std::filesystem::path> files;
    for (const QString& file : documents) files.push_back(ToFilePath(file));
    return RunStatementCommand(files, std::cout, std::cerr);
  }
  if (parser.isSet(reportOption)) {
    if (documents.size() != 2) {
      std::cerr << "vyr --report: " << Cp1251ToUtf8("укажите начало и конец периода: С ПО (ДД.ММ.ГГГГ)"_w) << '\n';
      return kExitUnusableInput;
    }
    return RunReportCommand(documents[0].toStdString(), documents[1].toStdString(),
                            parser.isSet(csvOption) ? ToFilePath(parser.value(csvOption)) : std::filesystem::path(),
                            std::cout, std::cerr);
  }
  if (const auto code = exchange.Run(parser, documents, std::cout, std::cerr)) return *code;
  if (parser.isSet(checkOption)) {
    if (!oneDocument("vyr --check")) return kExitUnusableInput;
    return RunCheckCommand(ToFilePath(documents.front()), std::cout, std::cerr);
  }
  if (parser.isSet(importBanksOption))
    return RunBankImportCommand(ToFilePath(parser.value(importBanksOption)), std::cout, std::cerr);
  if (parser.isSet(pdfOption)) {
    if (!oneDocument("vyr --pdf")) return kExitUnusableInput;
    std::optional<int> copies;
    if (parser.isSet(copiesOption)) {
      bool ok = false;
      copies = parser.value(copiesOption).toInt(&ok);
      if (!ok || *copies < 0) {
        std::cerr << "vyr --copies: " << Cp1251ToUtf8("число экземпляров должно быть целым неотрицательным"_w)
                  << '\n';
        return kExitUnusableInput;
      }
    }
    return ExportDocumentToPdf(ToFilePath(documents.front()), ToFilePath(parser.value(pdfOption)), copies, std::cerr);
  }

  CVyrApp::UseMessageBoxes();
  // A command-line document that cannot be opened ends the program (the reason was shown);
  // one handed to the window already running ends it too, successfully.
  if (!app.InitInstance(documents)) {
    app.ExitInstance();
    return app.ForwardedToRunningWindow() ? 0 : 1;
  }
  const int code = app.exec();
  app.ExitInstance();
  return code;
}
