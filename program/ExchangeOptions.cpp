// The options of the exchange commands, apart from the commands themselves: the command line
// is read by the executable, which links none of the journal.
#include "program/ExchangeCommandLine.h"

#include <QCommandLineParser>

#include <cstring>

namespace {

constexpr const char* kExportName = "export-1c";
constexpr const char* kImportName = "import-1c";
constexpr const char* kFromQrName = "from-qr";

}  // namespace

ExchangeCommandLine::ExchangeCommandLine(QCommandLineParser& parser)
    : export_(QString::fromLatin1(kExportName),
              QStringLiteral("Проверить документы и выгрузить их в файл обмена с банком <файл> (1CClientBankExchange)."),
              QStringLiteral("файл")),
      import_(QString::fromLatin1(kImportName),
              QStringLiteral("Загрузить платежные документы из файла обмена с банком <файл> (1CClientBankExchange)."),
              QStringLiteral("файл")),
      fromQr_(QString::fromLatin1(kFromQrName),
              QStringLiteral("Создать платежные поручения по QR-кодам оплаты картинок и PDF-файлов <файл>...")),
      to_(QStringLiteral("to"), QStringLiteral("Папка для документов, загруженных из банка."), QStringLiteral("папка")) {
  parser.addOption(export_);
  parser.addOption(import_);
  parser.addOption(fromQr_);
  parser.addOption(to_);
}

bool ExchangeCommandLine::Wants(const char* argument) {
  for (const char* name : {kExportName, kImportName, kFromQrName}) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argument, "--", 2) == 0 && std::strncmp(argument + 2, name, length) == 0 &&
        (argument[2 + length] == '\0' || argument[2 + length] == '='))
      return true;
  }
  return false;
}

bool ExchangeCommandLine::Asked(const QCommandLineParser& parser) const {
  return parser.isSet(export_) || parser.isSet(import_) || parser.isSet(fromQr_);
}
