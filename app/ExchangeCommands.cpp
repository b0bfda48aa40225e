#include "ExchangeCommands.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

#include <cstring>
#include <ostream>
#include <vector>

#include "AutoFill.h"
#include "CMainFrame.h"
#include "DocumentFile.h"
#include "CVyrApp.h"
#include "CVyrDoc.h"
#include "CWarningDlg.h"
#include "CZelFormView.h"
#include "Clock.h"
#include "DataPlaces.h"
#include "Journal.h"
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

namespace {

// The documents a command exported or imported, into the journal; a journal that cannot
// be written is told on stderr and the command's own answer stands.
void RecordInJournalOf(JournalAction action, std::span<const std::filesystem::path> documents, std::ostream& errors) {
  if (documents.empty()) return;
  std::string error;
  const auto journal = Journal::Open(DataFolderFor(DataKind::Journal), &error);
  for (const std::filesystem::path& document : documents) {
    const auto content = journal ? LoadDocumentFile(document, nullptr) : std::nullopt;
    if (!content) continue;
    if (!journal->Record({action, CurrentTime(), std::filesystem::absolute(document), {}, *content}, &error)) break;
  }
  if (!error.empty()) errors << Cp1251ToUtf8(error) << '\n';
}

}  // namespace

int RunExportCommand(const std::filesystem::path& file, std::span<const std::filesystem::path> documents,
                     std::ostream& out, std::ostream& errors) {
  const ExportOutcome outcome = ExportDocumentFiles(documents, file, ProgramExchangeHeader());
  // Faults of the documents are the command's answer; a file it cannot use is the reason it stopped.
  std::ostream& messages = outcome.exit == kExchangeFaults ? out : errors;
  for (const std::string& message : outcome.messages) Print(messages, message);
  if (outcome.exit == kExchangeDone) {
    out << Cp1251ToUtf8("Выгружено документов: "_w) << outcome.written << Cp1251ToUtf8(", файл "_w) << PathUtf8(file)
        << '\n';
    RecordInJournalOf(JournalAction::Exported, documents, errors);
  }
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
  RecordInJournalOf(JournalAction::Imported, outcome.written, errors);
  return outcome.exit;
}

ExchangeHeader ProgramExchangeHeader() {
  return {ToCp1251(CVyrApp::AppName()).value_or(std::string("vyr")), CurrentTime()};
}

std::string ImportedVatRate() {
  return VatRateSetting(Profile(), kPaymentOrderId);
}

// --- The window ---

namespace {

ExchangeFileChooser& Chooser() {
  static ExchangeFileChooser chooser;
  return chooser;
}

// The folder the last exchange file was taken from or written to.
QString& LastFolder() {
  static QString folder;
  return folder;
}

QString Ask(CMainFrame& frame, ExchangeQuestion question) {
  QWidget* parent = &frame;
  if (Chooser()) return Chooser()(parent, question);
  // First the folder of the document in the window, then the one used last.
  if (LastFolder().isEmpty() && !frame.Document().GetPathName().empty())
    LastFolder() = FromFilePath(frame.Document().GetPathName().parent_path());
  const QString filter = QStringLiteral("Файлы обмена с банком (*.txt);;Все файлы (*)");
  switch (question) {
    case ExchangeQuestion::ExportFile:
      return QFileDialog::getSaveFileName(parent, QStringLiteral("Выгрузить в банк"),
                                          QDir(LastFolder()).filePath(QStringLiteral("1c_to_kl.txt")), filter);
    case ExchangeQuestion::ImportFile:
      return QFileDialog::getOpenFileName(parent, QStringLiteral("Загрузить из банка"), LastFolder(), filter);
    case ExchangeQuestion::ImportFolder:
      return QFileDialog::getExistingDirectory(parent, QStringLiteral("Папка для загруженных документов"),
                                               LastFolder());
  }
  return {};
}

QString Lines(const std::vector<std::string>& messages) {
  QStringList lines;
  for (const std::string& message : messages) lines << ToQString(message);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

void SetExchangeFileChooser(ExchangeFileChooser chooser) { Chooser() = std::move(chooser); }

void ExportActiveDocumentToBank(CMainFrame& frame) {
  CZelFormView* form = frame.GetActiveForm();
  if (form == nullptr) return;
  form->UpdateFields(true);
  NamedDocument named{form->GetFormTitle(), {form->GetFormId(), {}}};
  form->GetFieldMap(named.document.fields);
  const ErrorList faults = ExportFaults(named.document);
  if (!faults.empty()) {
    CWarningDlg(faults, &frame).exec();
    return;
  }
  const QString file = Ask(frame, ExchangeQuestion::ExportFile);
  if (file.isEmpty()) return;
  LastFolder() = QFileInfo(file).absolutePath();
  const std::filesystem::path input = frame.Document().GetPathName();
  const ExportOutcome outcome =
      ExportDocuments({&named, 1}, ToFilePath(file), ProgramExchangeHeader(), {&input, input.empty() ? 0u : 1u});
  if (outcome.exit != kExchangeDone) {
    QMessageBox::warning(&frame, QStringLiteral("Выгрузка в банк"), Lines(outcome.messages));
    return;
  }
  frame.statusBar()->showMessage(QStringLiteral("Документ выгружен в файл «%1»").arg(file), 8000);
  // A document never saved is known to the journal by no file; it is recorded when it has one.
  frame.RecordInJournal(JournalAction::Exported, frame.Document().GetPathName(), {}, named.document.formId,
                        named.document.fields);
}

void ImportDocumentsFromBank(CMainFrame& frame) {
  const QString file = Ask(frame, ExchangeQuestion::ImportFile);
  if (file.isEmpty()) return;
  LastFolder() = QFileInfo(file).absolutePath();
  const QString folder = Ask(frame, ExchangeQuestion::ImportFolder);
  if (folder.isEmpty()) return;
  const ImportOutcome outcome = ImportExchangeFile(ToFilePath(file), ToFilePath(folder), ImportedVatRate());
  QMessageBox box(outcome.exit == kExchangeDone ? QMessageBox::Information : QMessageBox::Warning,
                  QStringLiteral("Загрузка из банка"), QString(), QMessageBox::Ok, &frame);
  QString text;
  if (outcome.exit == kExchangeUnusable) {
    text = Lines(outcome.messages);
  } else {
    text = QStringLiteral("Загружено документов: %1 в папку «%2»").arg(outcome.written.size()).arg(folder);
    QStringList names;
    for (const std::filesystem::path& written : outcome.written) names << FromFilePath(written.filename());
    if (!names.isEmpty()) text += QStringLiteral("\n\n") + names.join(QLatin1Char('\n'));
    if (outcome.exit == kExchangeFaults) text += QStringLiteral("\n\nНе все документы файла прочитаны.");
    // A statement passes over many sections: a long list goes behind the details button.
    if (outcome.messages.size() > 10)
      box.setDetailedText(Lines(outcome.messages));
    else if (!outcome.messages.empty())
      box.setInformativeText(Lines(outcome.messages));
  }
  for (const std::filesystem::path& written : outcome.written)
    if (const auto content = LoadDocumentFile(written, nullptr))
      frame.RecordInJournal(JournalAction::Imported, written, {}, content->formId, content->fields);
  box.setText(text);
  box.exec();
  frame.statusBar()->showMessage(QStringLiteral("Загружено документов: %1").arg(outcome.written.size()), 8000);
}
