#include "program/ProgramCommandLine.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <iostream>

#include "vocab/BankDirectory.h"
#include "program/CheckCommand.h"
#include "forms/CheckSources.h"
#include "forms/SingleTaxPayment.h"
#include "core/CodePage.h"
#include "core/DataPlaces.h"
#include "qt/QtText.h"
#include "qt/RussianQtTexts.h"
#include "core/SupportLibrary.h"

namespace {

// Options that run without a window; a new headless command adds its option here.
constexpr const char* kHeadlessOptions[] = {"--check",  "--pdf",  "--print", "--import-banks", "--import-statement",
                                            "--reindex", "--report", "--help", "-h", "--version", "-v"};

// Qt's own options, which its GUI application takes out of the arguments for itself (one dash
// or two): the headless commands, which start none, pass over them as the window does.
constexpr const char* kQtOptionsWithValue[] = {"platform",       "platformpluginpath", "platformtheme", "plugin",
                                               "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
                                               "style",           "stylesheet"};
constexpr const char* kQtOptionsJoined[] = {"style=", "stylesheet=", "qmljsdebugger="};
constexpr const char* kQtFlags[] = {"reverse", "testability", "widgetcount", "qdevel"};

QStringList WithoutQtOptions(const QStringList& arguments) {
  QStringList kept;
  kept.reserve(arguments.size());
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (i == 0 || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--")) {
      kept << argument;
      continue;
    }
    const QStringView name = QStringView(argument).mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const auto is = [&name](const char* option) { return name == QLatin1String(option); };
    const auto starts = [&name](const char* option) { return name.startsWith(QLatin1String(option)); };
    if (std::any_of(std::begin(kQtOptionsWithValue), std::end(kQtOptionsWithValue), is)) {
      if (i + 1 < arguments.size()) ++i;  // its value goes with it
      continue;
    }
    if (std::any_of(std::begin(kQtOptionsJoined), std::end(kQtOptionsJoined), starts) ||
        std::any_of(std::begin(kQtFlags), std::end(kQtFlags), is))
      continue;
    kept << argument;
  }
  return kept;
}

// The bytes the system gave for each decoded argument, or for the value of an
// "--option=value" one; of equal ones the first. Looked up at once, so that a check of many
// thousands of files is not a search of the whole list per file.
class RawArguments {
 public:
  RawArguments(int argc, char* argv[]) {
    bytes_.reserve(argc);
    for (int i = 1; i < argc; ++i) {
      Keep(argv[i]);
      if (const char* equals = std::strchr(argv[i], '='); equals != nullptr && argv[i][0] == '-') Keep(equals + 1);
    }
  }
  std::filesystem::path Path(const QString& decoded) const {
    const auto found = bytes_.constFind(decoded);
    return found != bytes_.cend() ? std::filesystem::path(*found) : ToFilePath(decoded);
  }

 private:
  void Keep(const char* raw) {
    const QString decoded = QString::fromLocal8Bit(raw);
    if (!bytes_.contains(decoded)) bytes_.insert(decoded, raw);
  }
  QHash<QString, const char*> bytes_;
};

}  // namespace

ProgramCommandLine::ProgramCommandLine()
    : check_(QStringLiteral("check"), QStringLiteral("Проверить документ и вывести найденные ошибки.")),
      json_(QStringLiteral("json"), QStringLiteral("С --check: вывести результат проверки в JSON, по объекту на файл.")),
      pdf_(QStringLiteral("pdf"), QStringLiteral("Напечатать документы в PDF-файл <файл>."), QStringLiteral("файл")),
      copies_(QStringLiteral("copies"), QStringLiteral("Число экземпляров при печати (--pdf, --print)."),
              QStringLiteral("N")),
      print_(QStringLiteral("print"),
             QStringLiteral("Проверить и напечатать документы на принтере системы печати, без окна.")),
      printer_(QStringLiteral("printer"), QStringLiteral("С --print: принтер <имя> (без него: принтер по умолчанию)."),
               QStringLiteral("имя")),
      importBanks_(QStringLiteral("import-banks"),
                   QStringLiteral("Загрузить справочник банков (ED807 *.xml, *.zip, *.dbf)."), QStringLiteral("файл")),
      statement_(QStringLiteral("import-statement"),
                 QStringLiteral(
                     "Загрузить выписки банка <файл>...: проверить остатки, отметить исполненные поручения в журнале.")),
      reindex_(QStringLiteral("reindex"),
               QStringLiteral("Построить журнал документов заново; указанные папки (ПАПКА...) добавляются в него.")),
      report_(QStringLiteral("report"), QStringLiteral("Отчет по платежам за период С ПО (даты ДД.ММ.ГГГГ).")),
      csv_(QStringLiteral("csv"), QStringLiteral("Записать отчет в CSV-файл <файл>."), QStringLiteral("файл")) {
  parser_.setApplicationDescription(QStringLiteral("Платежные документы: платежное поручение и платежное требование"));
  parser_.addHelpOption();
  parser_.addVersionOption();
  for (const QCommandLineOption* option :
       {&check_, &json_, &pdf_, &print_, &printer_, &copies_, &importBanks_, &statement_, &reindex_, &report_, &csv_})
    parser_.addOption(*option);
  exchange_.emplace(parser_);
  parser_.addPositionalArgument(QStringLiteral("документ"), QStringLiteral("Файл документа (*.kyd)."));
}

bool ProgramCommandLine::Accepts(const QStringList& arguments) { return parser_.parse(WithoutQtOptions(arguments)); }

std::optional<int> ProgramCommandLine::Parse(const QStringList& arguments, QCoreApplication* app) {
  if (Accepts(arguments)) return std::nullopt;
  if (app != nullptr) {
    // The reason in Russian: the translation is loaded only now that there is one to give.
    InstallQtTranslation(*app);
    Accepts(arguments);
  }
  const QStringList unknown = parser_.unknownOptionNames();
  if (!unknown.isEmpty())
    return UsageError(Cp1251ToUtf8("неизвестный параметр «"_w) + (unknown.front().size() > 1 ? "--" : "-") +
                      unknown.front().toStdString() + Cp1251ToUtf8("»"_w));
  return UsageError(Cp1251ToUtf8("неверные параметры: "_w) + parser_.errorText().toStdString());
}

ProgramCommand ProgramCommandLine::Asked() const {
  if (parser_.isSet(QStringLiteral("help")) || parser_.isSet(QStringLiteral("help-all"))) return ProgramCommand::Help;
  if (parser_.isSet(QStringLiteral("version"))) return ProgramCommand::Version;
  if (parser_.isSet(reindex_)) return ProgramCommand::Reindex;
  if (parser_.isSet(statement_)) return ProgramCommand::Statement;
  if (parser_.isSet(report_)) return ProgramCommand::Report;
  if (exchange_->Asked(parser_)) return ProgramCommand::Exchange;
  if (parser_.isSet(check_)) return ProgramCommand::Check;
  if (parser_.isSet(importBanks_)) return ProgramCommand::ImportBanks;
  if (parser_.isSet(pdf_)) return ProgramCommand::Pdf;
  if (parser_.isSet(print_)) return ProgramCommand::Print;
  return ProgramCommand::Window;
}

void ProgramCommandLine::ShowHelpOrVersion(QCoreApplication& app, const DataPlaces& places, bool translated) {
  const ProgramCommand asked = Asked();
  if (asked == ProgramCommand::Help) {
    if (!translated) {
      // Qt's own lines of the help (-h, -v) are translated when the options are made.
      InstallQtTranslation(app);
      ProgramCommandLine inRussian;
      inRussian.Accepts(QCoreApplication::arguments());
      inRussian.parser_.showHelp(0);
    }
    parser_.showHelp(0);
  }
  if (asked == ProgramCommand::Version) {
    const BankDirectory directory = LoadProgramBankDirectory(places);
    QCoreApplication::setApplicationVersion(ProgramVersion() + QString::fromStdString(BankDirectoryVersionLine(directory)));
    parser_.showVersion();
  }
}

std::vector<std::filesystem::path> ProgramCommandLine::Documents(int argc, char* argv[]) const {
  const RawArguments raw(argc, argv);
  std::vector<std::filesystem::path> files;
  const QStringList documents = parser_.positionalArguments();
  files.reserve(static_cast<std::size_t>(documents.size()));
  for (const QString& document : documents) files.push_back(raw.Path(document));
  return files;
}

std::optional<ProgramCommandLine::PdfOptions> ProgramCommandLine::Pdf(int argc, char* argv[], int* usageExit) const {
  if (parser_.positionalArguments().isEmpty()) {
    *usageExit = UsageError("vyr --pdf: " + Cp1251ToUtf8("укажите файлы документов"_w));
    return std::nullopt;
  }
  PdfOptions options;
  if (!ReadCopies(options.copies, usageExit)) return std::nullopt;
  options.pdf = RawPath(parser_.value(pdf_), argc, argv);
  return options;
}

std::optional<ProgramCommandLine::PrintOptions> ProgramCommandLine::Print(int* usageExit) const {
  if (parser_.positionalArguments().isEmpty()) {
    *usageExit = UsageError("vyr --print: " + Cp1251ToUtf8("укажите файлы документов"_w));
    return std::nullopt;
  }
  PrintOptions options;
  if (!ReadCopies(options.copies, usageExit)) return std::nullopt;
  if (parser_.isSet(printer_)) {
    options.printer = parser_.value(printer_).toStdString();
    if (options.printer->empty()) {
      *usageExit = UsageError("--printer: " + Cp1251ToUtf8("укажите имя принтера"_w));
      return std::nullopt;
    }
  }
  return options;
}

bool ProgramCommandLine::ReadCopies(std::optional<int>& copies, int* usageExit) const {
  if (!parser_.isSet(copies_)) return true;
  bool ok = false;
  copies = parser_.value(copies_).toInt(&ok);
  if (!ok || *copies < 0) {
    *usageExit = UsageError("--copies: " + Cp1251ToUtf8("число экземпляров должно быть целым неотрицательным"_w));
    return false;
  }
  return true;
}

int ProgramCommandLine::RunCheck(int argc, char* argv[], const DataPlaces& places,
                                 const ApplicationProfile& profile) const {
  if (parser_.positionalArguments().isEmpty())
    return UsageError("vyr --check: " + Cp1251ToUtf8("укажите файл документа"_w));
  // One directory and one reading of the rules for all the documents of the run.
  const BankDirectory directory = LoadProgramBankDirectory(places);
  const std::optional<SingleTaxPaymentRules> rules = ReadProgramSingleTaxPaymentRules(places);
  return RunCheckCommand(Documents(argc, argv), {directory, rules ? &*rules : nullptr, &profile}, std::cout, std::cerr,
                         parser_.isSet(json_) ? CheckOutput::Json : CheckOutput::Plain);
}

int ProgramCommandLine::NoCommand() {
  // Options that belong to a command (--copies, --printer, --csv, --to) with none of the commands.
  return UsageError(Cp1251ToUtf8("не указана команда"_w));
}

bool WantsHeadless(int argc, char* argv[]) {
  // The window takes only file names (and Qt's own single-dash options), so any other
  // "--" option is a command or a usage error.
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

std::filesystem::path RawPath(const QString& decoded, int argc, char* argv[]) {
  return RawArguments(argc, argv).Path(decoded);
}

int UsageError(const std::string& reason) {
  std::cerr << "vyr: " << reason << "; " << Cp1251ToUtf8("список параметров: vyr --help"_w) << '\n';
  return kExitUnusableInput;
}

void InstallQtTranslation(QCoreApplication& app) { UseRussianQtTexts(app); }

void QuietHeadlessMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << '\n';
}

QString ProgramVersion() { return QStringLiteral(VYR_VERSION); }

std::string_view ProgramName() { return "Ky Платежные документы"_w; }

BankDirectory LoadProgramBankDirectory(const DataPlaces& places) {
  return BankDirectory(std::filesystem::absolute(places.HomeFolder() / "voc"),
                       places.FolderFor(DataKind::BankDirectories), places);
}

std::string BankDirectoryVersionLine(const BankDirectory& directory) {
  std::string line = "\n" + Cp1251ToUtf8(directory.Summary());
  if (const std::string& error = directory.LoadError(); !error.empty()) line += "\n" + Cp1251ToUtf8(error);
  return line;
}
