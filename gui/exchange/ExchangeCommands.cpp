#include "gui/exchange/ExchangeCommands.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <vector>

#include "documents/DocumentService.h"
#include "gui/ActiveDocument.h"
#include "store/DocumentFile.h"
#include "gui/Application.h"
#include "gui/FormViewDocument.h"
#include "gui/PaymentDocument.h"
#include "gui/widgets/WarningDialog.h"
#include "gui/form/FormView.h"
#include "core/CodePage.h"
#include "forms/CheckSources.h"
#include "qt/QtText.h"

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

QString Ask(ActiveDocument& frame, ExchangeQuestion question) {
  QWidget* parent = frame.DialogParent();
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

void ExportActiveDocumentToBank(ActiveDocument& frame) {
  FormView* form = frame.GetActiveForm();
  if (form == nullptr) return;
  form->UpdateFields(true);
  NamedDocument named{form->GetFormTitle(), {form->GetFormId(), {}}};
  form->GetFieldMap(named.document.fields);
  ErrorList warnings;
  ErrorList faults = ExportFaults(named.document, frame.ChecksSources(), nullptr, &warnings);
  // Faults keep the document from the bank; warnings alone are listed and the export goes on
  // when the user says so.
  if (!faults.empty()) {
    faults.insert(faults.end(), warnings.begin(), warnings.end());
    WarningDialog(faults, frame.DialogParent()).exec();
    return;
  }
  if (!warnings.empty() && WarningDialog(warnings, frame.DialogParent()).exec() != QDialog::Accepted) return;
  const QString file = Ask(frame, ExchangeQuestion::ExportFile);
  if (file.isEmpty()) return;
  LastFolder() = QFileInfo(file).absolutePath();
  const std::filesystem::path input = frame.Document().GetPathName();
  const ExportOutcome outcome =
      ExportDocuments({&named, 1}, frame.ChecksSources(), ToFilePath(file), ProgramExchangeHeader(), {&input, input.empty() ? 0u : 1u});
  if (outcome.exit != kExchangeDone) {
    QMessageBox::warning(frame.DialogParent(), QStringLiteral("Выгрузка в банк"), Lines(outcome.messages));
    return;
  }
  frame.ShowStatusMessage(QStringLiteral("Документ выгружен в файл «%1»").arg(file), 8000);
  // A document never saved is known to the journal by no file; it is recorded when it has one.
  // Its number is taken all the same: the bank has it.
  FormViewDocument exported(*form);
  frame.Documents().Exported(exported, frame.Document().GetPathName());
}

void ImportDocumentsFromBank(ActiveDocument& frame) {
  const QString file = Ask(frame, ExchangeQuestion::ImportFile);
  if (file.isEmpty()) return;
  LastFolder() = QFileInfo(file).absolutePath();
  const QString folder = Ask(frame, ExchangeQuestion::ImportFolder);
  if (folder.isEmpty()) return;
  const ImportOutcome outcome =
      ImportExchangeFile(ToFilePath(file), ToFilePath(folder), ImportedVatRate(frame.Profile()));
  QMessageBox box(outcome.exit == kExchangeDone ? QMessageBox::Information : QMessageBox::Warning,
                  QStringLiteral("Загрузка из банка"), QString(), QMessageBox::Ok, frame.DialogParent());
  QString text;
  if (outcome.exit == kExchangeUnusable) {
    text = Lines(outcome.messages);
  } else {
    text = QStringLiteral("Загружено: %1 в папку «%2»").arg(CountedText(outcome.written.size(), kDocumentNoun), folder);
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
      frame.Documents().RecordAction(JournalAction::Imported, written, {}, content->formId, content->fields);
  box.setText(text);
  box.exec();
  frame.ShowStatusMessage(QStringLiteral("Загружено: %1").arg(CountedText(outcome.written.size(), kDocumentNoun)), 8000);
}
