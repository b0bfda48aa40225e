// vyr: the window, or a headless command: --check and --pdf over a document file, --reindex
// and --report over the journal of documents, --export-1c and --import-1c for the bank.

#include <QCommandLineParser>
#include <QDir>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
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

// Options that run without a window; a new headless command adds its option here.
constexpr const char* kHeadlessOptions[] = {"--check",  "--pdf", "--import-banks", "--import-statement", "--reindex",
                                            "--report", "--help", "-h",            "--version",          "-v"};

// The headless commands must start without a display, so the platform is chosen
// before the application object exists. The window takes only file names (and Qt's own
// single-dash options), so any other "--" option is a command or a usage error.
bool WantsHeadless(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--", 2) == 0 && argv[i][2] != '\0') return true;
    for (const char* option : kHeadlessOptions) {
      const std::size_t length = std::strlen(option);
      if (std::strncmp(argv[i], option, length) == 0 && (argv[i][length] == '\0' || argv[i][length] == '='))
        return true;
    }
    if (ExchangeCommandLine::Wants(argv[i])) return true;
  }
  return false;
}

bool WantsVersion(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) return true;
  return false;
}

// A file name from the command line as its bytes came: Qt's argument list turns bytes
// that are not UTF-8 into replacement characters, which name no file. `decoded` is
// matched against each raw argument (or the value of an "--option=value" one).
std::filesystem::path RawPath(const QString& decoded, int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const char* raw = argv[i];
    if (QString::fromLocal8Bit(raw) == decoded) return std::filesystem::path(raw);
    if (const char* equals = std::strchr(raw, '='); equals != nullptr && raw[0] == '-' &&
                                                      QString::fromLocal8Bit(equals + 1) == decoded)
      return std::filesystem::path(equals + 1);
  }
  return ToFilePath(decoded);
}

// A usage error ends the program with exit 2, the reason in Russian.
int UsageError(const std::string& reason) {
  std::cerr << "vyr: " << reason << "; " << Cp1251ToUtf8("список параметров: vyr --help"_w) << '\n';
  return kExitUnusableInput;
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
  if (!parser.parse(QCoreApplication::arguments())) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
      return UsageError(Cp1251ToUtf8("неизвестный параметр «"_w) + (unknown.front().size() > 1 ? "--" : "-") +
                        unknown.front().toStdString() +
                        Cp1251ToUtf8("»"_w));
    return UsageError(Cp1251ToUtf8("неверные параметры: "_w) + parser.errorText().toStdString());
  }
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  if (parser.isSet(QStringLiteral("version"))) parser.showVersion();

  const QStringList documents = parser.positionalArguments();
  // The headless commands work on exactly one document file.
  const auto oneDocument = [&documents](const char* command) {
    if (documents.size() == 1) return true;
    UsageError(std::string(command) + ": " + Cp1251ToUtf8("укажите один файл документа"_w));
    return false;
  };
  if (parser.isSet(reindexOption)) {
    std::vector<std::filesystem::path> folders;
    for (const QString& folder : documents) folders.push_back(RawPath(folder, argc, argv));
    return RunReindexCommand(folders, std::cout, std::cerr);
  }
  if (parser.isSet(statementOption)) {
    std::vector<std::filesystem::path> files;
    for (const QString& file : documents) files.push_back(RawPath(file, argc, argv));
    return RunStatementCommand(files, std::cout, std::cerr);
  }
  if (parser.isSet(reportOption)) {
    if (documents.size() != 2) {
      std::cerr << "vyr --report: " << Cp1251ToUtf8("укажите начало и конец периода: С ПО (ДД.ММ.ГГГГ)"_w) << '\n';
      return kExitUnusableInput;
    }
    return RunReportCommand(documents[0].toStdString(), documents[1].toStdString(),
                            parser.isSet(csvOption) ? RawPath(parser.value(csvOption), argc, argv) : std::filesystem::path(),
                            std::cout, std::cerr);
  }
  if (const auto code = exchange.Run(parser, documents, std::cout, std::cerr)) return *code;
  if (parser.isSet(checkOption)) {
    if (documents.isEmpty()) return UsageError("vyr --check: " + Cp1251ToUtf8("укажите файл документа"_w));
    std::vector<std::filesystem::path> files;
    for (const QString& document : documents) files.push_back(RawPath(document, argc, argv));
    return RunCheckCommand(files, std::cout, std::cerr);
  }
  if (parser.isSet(importBanksOption))
    return RunBankImportCommand(RawPath(parser.value(importBanksOption), argc, argv), std::cout, std::cerr);
  if (parser.isSet(pdfOption)) {
    if (!oneDocument("vyr --pdf")) return kExitUnusableInput;
    std::optional<int> copies;
    if (parser.isSet(copiesOption)) {
      bool ok = false;
      copies = parser.value(copiesOption).toInt(&ok);
      if (!ok || *copies < 0)
        return UsageError("--copies: " + Cp1251ToUtf8("число экземпляров должно быть целым неотрицательным"_w));
    }
    return ExportDocumentToPdf(RawPath(documents.front(), argc, argv), RawPath(parser.value(pdfOption), argc, argv),
                               copies, std::cerr);
  }

  CVyrApp::UseMessageBoxes();
  // A command-line document that cannot be opened ends the program (the reason was shown);
  // one handed to the window already running ends it too, successfully.
  // The document's name as the system gave it: Qt's argument list loses bytes that are not UTF-8.
  std::vector<std::filesystem::path> windowDocuments;
  for (const QString& document : documents) windowDocuments.push_back(RawPath(document, argc, argv));
  if (!app.InitInstance(windowDocuments)) {
    app.ExitInstance();
    return app.ForwardedToRunningWindow() ? 0 : 1;
  }
  const int code = app.exec();
  app.ExitInstance();
  return code;
}
