#include "ExchangeCommands.h"

#include <QCommandLineParser>

#include <cstring>
#include <ostream>
#include <vector>

#include "AutoFill.h"
#include "CVyrApp.h"
#include "Clock.h"
#include "CodePage.h"
#include "FormIdentity.h"
#include "QtText.h"
#include "Settings.h"

namespace {

constexpr const char* kExportName = "export-1c";
constexpr const char* kImportName = "import-1c";

void Print(std::ostream& stream, std::string_view cp1251) { stream << Cp1251ToUtf8(cp1251) << '\n'; }

std::string PathUtf8(const std::filesystem::path& path) { return path.string(); }

}  // namespace

ExchangeCommandLine::ExchangeCommandLine(QCommandLineParser& parser)
    : export_(QString::fromLatin1(kExportName),
              QStringLiteral("Проверить документы и выгрузить их в файл обмена с банком <файл> (1CClientBankExchange)."),
              QStringLiteral("файл")),
      import_(QString::fromLatin1(kImportName),
              QStringLiteral("Загрузить платежные документы из файла обмена с банком <файл> (1CClientBankExchange)."),
              QStringLiteral("файл")),
      to_(QStringLiteral("to"), QStringLiteral("Папка для документов, загруженных из банка."), QStringLiteral("папка")) {
  parser.addOption(export_);
  parser.addOption(import_);
  parser.addOption(to_);
}

bool ExchangeCommandLine::Wants(const char* argument) {
  for (const char* name : {kExportName, kImportName}) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argument, "--", 2) == 0 && std::strncmp(argument + 2, name, length) == 0 &&
        (argument[2 + length] == '\0' || argument[2 + length] == '='))
      return true;
  }
  return false;
}

std::optional<int> ExchangeCommandLine::Run(const QCommandLineParser& parser, const QStringList& documents,
                                            std::ostream& out, std::ostream& errors) const {
  if (parser.isSet(export_)) {
    if (documents.isEmpty()) {
      errors << "vyr --export-1c: " << Cp1251ToUtf8("укажите файлы документов"_w) << '\n';
      return kExchangeUnusable;
    }
    std::vector<std::filesystem::path> files;
    for (const QString& document : documents) files.push_back(ToFilePath(document));
    return RunExportCommand(ToFilePath(parser.value(export_)), files, out, errors);
  }
  if (parser.isSet(import_)) {
    if (!parser.isSet(to_) || !documents.isEmpty()) {
      errors << "vyr --import-1c: " << Cp1251ToUtf8("укажите один файл и папку: --import-1c ФАЙЛ --to ПАПКА"_w)
             << '\n';
      return kExchangeUnusable;
    }
    return RunImportCommand(ToFilePath(parser.value(import_)), ToFilePath(parser.value(to_)), out, errors);
  }
  return std::nullopt;
}

int RunExportCommand(const std::filesystem::path& file, std::span<const std::filesystem::path> documents,
                     std::ostream& out, std::ostream& errors) {
  const ExportOutcome outcome = ExportDocumentFiles(documents, file, ProgramExchangeHeader());
  // Faults of the documents are the command's answer; a file it cannot use is the reason it stopped.
  std::ostream& messages = outcome.exit == kExchangeFaults ? out : errors;
  for (const std::string& message : outcome.messages) Print(messages, message);
  if (outcome.exit == kExchangeDone)
    out << Cp1251ToUtf8("Выгружено документов: "_w) << outcome.written << Cp1251ToUtf8(", файл "_w) << PathUtf8(file)
        << '\n';
  return outcome.exit;
}

int RunImportCommand(const std::filesystem::path& file, const std::filesystem::path& folder, std::ostream& out,
                     std::ostream& errors) {
  const ImportOutcome outcome = ImportExchangeFile(file, folder, ImportedVatRate());
  if (outcome.exit == kExchangeUnusable) {
    for (const std::string& message : outcome.messages) Print(errors, message);
    return outcome.exit;
  }
  for (const std::filesystem::path& written : outcome.written) out << PathUtf8(written) << '\n';
  for (const std::string& message : outcome.messages) Print(out, message);
  out << Cp1251ToUtf8("Загружено документов: "_w) << outcome.written.size() << '\n';
  return outcome.exit;
}

ExchangeHeader ProgramExchangeHeader() {
  return {ToCp1251(CVyrApp::AppName()).value_or(std::string("vyr")), CurrentTime()};
}

std::string ImportedVatRate() {
  return std::to_string(Profile().ReadInt(kPaymentOrderId, "Nds", kDefaultVatRate));
}
