#include "gui/PaymentDocument.h"

#include <QFileDialog>
#include <QMessageBox>

#include "documents/DocumentService.h"
#include "gui/office/OfficeSaving.h"
#include "gui/DocumentWindow.h"
#include "gui/Application.h"
#include "gui/FormViewDocument.h"
#include "gui/form/FormView.h"
#include "store/DocumentFile.h"
#include "forms/DocumentUpgrade.h"
#include "forms/FieldControls.h"
#include "qt/QtText.h"

namespace {

const QString kFileFilter = QStringLiteral("Платёжные документы (*.kyd)");


}  // namespace

PaymentDocument::PaymentDocument(DocumentWindow& window, DocumentService& documents)
    : QObject(window.DialogParent()), frame_(window), documents_(documents) {}

void PaymentDocument::SetModifiedFlag(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  emit titleChanged();
}

void PaymentDocument::SetPathName(const std::filesystem::path& file) {
  path_ = file;
  emit titleChanged();
}

QString PaymentDocument::GetTitle() const {
  return path_.empty() ? QStringLiteral("Без имени") : FromFilePath(path_.filename());
}

bool PaymentDocument::OnNewDocument() {
  FormView* form = frame_.GetActiveForm();
  if (form) {
    form->NewDocument();
    form->SetModified(false);
  }
  formId_.clear();
  SetPathName({});
  SetModifiedFlag(false);
  if (office_) {
    if (form) {
      FormViewDocument document(*form);
      office_->NewDocument(document.FormId(), document.Fields());
    } else {
      office_->NewDocument();
    }
  }
  return true;
}

bool PaymentDocument::FitsTheForm(const FormView& form, const FieldMap& values) {
  const std::string tooLong = TextTooLongForControls(form.Fields(), values);
  if (tooLong.empty()) return true;
  QMessageBox::warning(frame_.DialogParent(), Application::AppName(), ToQString(tooLong));
  return false;
}

bool PaymentDocument::OnOpenDocument(const std::filesystem::path& file) {
  std::string error;
  const auto content = LoadDocumentFile(file, &error);
  if (!content) {
    QMessageBox::warning(frame_.DialogParent(), Application::AppName(), ToQString(error));
    return false;
  }
  if (!content->warning.empty()) QMessageBox::warning(frame_.DialogParent(), Application::AppName(), ToQString(content->warning));
  // A form identifier no form has leaves the active tab; the fields go into that form.
  frame_.ActivateFormById(content->formId);
  FormView* form = frame_.GetActiveForm();
  if (form == nullptr) return false;
  FieldMap fields = content->fields;
  UpgradeDocumentFields(content->formId, fields);
  if (!FitsTheForm(*form, fields)) return false;
  form->UpdateFields(true);  // fields the file does not mention keep what is shown
  form->SetFieldMap(fields);
  form->UpdateFields(false);
  form->SetModified(false);
  form->ForgetGivenNumber();  // the file's number is its own
  formId_ = form->GetFormId();
  SetPathName(file);
  SetModifiedFlag(false);
  emit documentFileUsed(file);
  documents_.Opened(file);
  if (office_) office_->DocumentOpened(file);
  emit documentOpened(formId_, fields);
  return true;
}

bool PaymentDocument::OnSaveDocument(const std::filesystem::path& file) {
  FormView* form = frame_.GetActiveForm();
  if (form == nullptr) return false;
  // The requisites, the history copy, the file and the journal entry: the document service.
  // A history copy that fails is reported; the user's own save goes on.
  FormViewDocument document(*form);
  std::string error;
  // In office mode the office takes the save first: a new document's number is the server's,
  // and a refusal or a conflict keeps the file as it was.
  std::optional<DocumentContent> reloaded;
  const bool newDocument = path_.empty();
  const auto toOffice = [&](FieldMap& fields, std::string* why) {
    if (office_ == nullptr || !office_->Active()) return true;
    const std::string number = FieldValue(fields, "NDOC");
    if (!office_->Save(form->GetFormId(), fields, file, newDocument, frame_.DialogParent(), why, &reloaded))
      return false;
    if (FieldValue(fields, "NDOC") != number) {
      form->SetFieldMap(fields);
      form->UpdateFields(false);
    }
    return true;
  };
  const bool saved = documents_.Save(document, file, &error, [&] {
    form->SetModified(false);
    formId_ = form->GetFormId();
    SetPathName(file);
    SetModifiedFlag(false);
    emit documentFileUsed(file);
    frame_.ShowStatusMessage(QStringLiteral("Документ сохранен"));
  }, toOffice);
  if (reloaded) {
    // The server's version replaces what was on screen; the file does not hold it yet.
    form->UpdateFields(true);
    form->SetFieldMap(reloaded->fields);
    form->UpdateFields(false);
    SetModifiedFlag(true);
    frame_.ShowStatusMessage(QStringLiteral("Документ перезагружен с сервера"));
  }
  if (!saved && !error.empty()) QMessageBox::warning(frame_.DialogParent(), Application::AppName(), ToQString(error));
  return saved;
}

QString PaymentDocument::OfferedFileName() {
  if (!path_.empty()) return FromFilePath(path_);
  FormView* form = frame_.GetActiveForm();
  if (form == nullptr) return QString();
  FormViewDocument document(*form);
  return QString::fromStdString(DocumentFileName(document.FormId(), document.Fields()));
}

QString PaymentDocument::ChooseFile(bool save) {
  if (fileChooser_) return fileChooser_(frame_.DialogParent(), save);
  const QString folder = path_.empty() ? QString() : FromFilePath(path_.parent_path());
  QFileDialog dialog(frame_.DialogParent(), save ? QStringLiteral("Сохранить как") : QStringLiteral("Открыть"), folder, kFileFilter);
  if (save) {
    // The extension is added before the dialog asks about replacing a file, so the
    // question is about the file that will really be written.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("kyd"));
    if (const QString offered = OfferedFileName(); !offered.isEmpty()) dialog.selectFile(offered);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}

bool PaymentDocument::DoFileNew() {
  if (!SaveModified() || !OnNewDocument()) return false;
  if (FormView* form = frame_.GetActiveForm()) form->FocusFirstFieldToFill();
  return true;
}

bool PaymentDocument::DoFileNewWith(std::string_view formId, const FieldMap& values) {
  if (!SaveModified()) return false;
  frame_.ActivateFormById(formId);
  FormView* form = frame_.GetActiveForm();
  if (form == nullptr || form->GetFormId() != formId) return false;
  if (!FitsTheForm(*form, values)) return false;
  OnNewDocument();
  form->UpdateFields(true);
  form->SetFieldMap(values);
  form->UpdateFields(false);
  SetModifiedFlag(true);
  form->FocusFirstFieldToFill();
  return true;
}

bool PaymentDocument::DoFileOpen() {
  // The file first, then the question about the changed document, as the file dialog
  // may still be cancelled.
  const QString file = ChooseFile(false);
  return !file.isEmpty() && SaveModified() && OnOpenDocument(ToFilePath(file));
}

bool PaymentDocument::DoFileSave() {
  // A file holds one form: the other form's content goes to a file of its own.
  const FormView* form = frame_.GetActiveForm();
  if (path_.empty() || form == nullptr || form->GetFormId() != formId_) return DoFileSaveAs();
  return OnSaveDocument(path_);
}

bool PaymentDocument::DoFileSaveAs() {
  QString file = ChooseFile(true);
  if (file.isEmpty()) return false;
  if (!file.endsWith(QStringLiteral(".kyd"), Qt::CaseInsensitive)) {
    file += QStringLiteral(".kyd");
    // The name was asked for without its extension: a file of the full name is not
    // replaced without a question.
    if (std::filesystem::exists(ToFilePath(file)) &&
        QMessageBox::question(frame_.DialogParent(), Application::AppName(), QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(file),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return false;
  }
  return OnSaveDocument(ToFilePath(file));
}

bool PaymentDocument::SaveModified() {
  if (!modified_) return true;
  // The question is about the file's own form: when it holds the changes, it is shown,
  // and it is the form that is saved.
  if (FormView* own = formId_.empty() ? nullptr : frame_.FormById(formId_);
      own && own->IsModified() && frame_.GetActiveForm() != own)
    frame_.ActivateFormById(formId_);
  const auto answer =
      QMessageBox::question(frame_.DialogParent(), Application::AppName(), QStringLiteral("Сохранить изменения в документе «%1»?").arg(GetTitle()),
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton) return false;
  if (answer == QMessageBox::Save) return DoFileSave();
  return true;
}
