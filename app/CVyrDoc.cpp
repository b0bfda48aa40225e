#include "CVyrDoc.h"

#include <QFileDialog>
#include <QMessageBox>

#include "CMainFrame.h"
#include "CZelFormView.h"
#include "DocumentFile.h"
#include "QtText.h"

namespace {

const QString kFileFilter = QStringLiteral("VYR Files (*.kyd)");

QString ProgramTitle() { return QStringLiteral("Ky Платежные документы"); }

}  // namespace

CVyrDoc::CVyrDoc(CMainFrame& frame) : QObject(&frame), frame_(frame) {}

void CVyrDoc::SetModifiedFlag(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  emit titleChanged();
}

void CVyrDoc::SetPathName(const std::filesystem::path& file) {
  path_ = file;
  emit titleChanged();
}

QString CVyrDoc::GetTitle() const {
  return path_.empty() ? QStringLiteral("Без имени") : FromFilePath(path_.filename());
}

bool CVyrDoc::OnNewDocument() {
  if (CZelFormView* form = frame_.GetActiveForm()) form->NewDocument();
  SetPathName({});
  SetModifiedFlag(false);
  return true;
}

bool CVyrDoc::OnOpenDocument(const std::filesystem::path& file) {
  std::string error;
  const auto content = LoadDocumentFile(file, &error);
  if (!content) {
    QMessageBox::warning(&frame_, ProgramTitle(), ToQString(error));
    return false;
  }
  // A form identifier no form has leaves the active tab; the fields go into that form.
  frame_.ActivateFormById(content->formId);
  CZelFormView* form = frame_.GetActiveForm();
  if (form == nullptr) return false;
  form->UpdateFields(true);  // fields the file does not mention keep what is shown
  form->SetFieldMap(content->fields);
  form->UpdateFields(false);
  SetPathName(file);
  SetModifiedFlag(false);
  emit documentFileUsed(file);
  return true;
}

bool CVyrDoc::OnSaveDocument(const std::filesystem::path& file) {
  CZelFormView* form = frame_.GetActiveForm();
  if (form == nullptr) return false;
  // A history copy that fails is reported by AddToHistory; the user's own save goes on.
  frame_.AddToHistory();
  frame_.StoreRequisites();
  form->UpdateFields(true);
  FieldMap fields;
  form->GetFieldMap(fields);
  std::string error;
  if (!SaveDocumentFile(file, form->GetFormId(), fields, &error)) {
    QMessageBox::warning(&frame_, ProgramTitle(), ToQString(error));
    return false;
  }
  SetPathName(file);
  SetModifiedFlag(false);
  emit documentFileUsed(file);
  frame_.ShowStatusMessage(QStringLiteral("Документ сохранен"));
  return true;
}

QString CVyrDoc::ChooseFile(bool save) {
  if (fileChooser_) return fileChooser_(&frame_, save);
  const QString folder = path_.empty() ? QString() : FromFilePath(path_.parent_path());
  if (!save) return QFileDialog::getOpenFileName(&frame_, QStringLiteral("Открыть"), folder, kFileFilter);
  return QFileDialog::getSaveFileName(&frame_, QStringLiteral("Сохранить как"),
                                      path_.empty() ? folder : FromFilePath(path_), kFileFilter);
}

bool CVyrDoc::DoFileNew() { return SaveModified() && OnNewDocument(); }

bool CVyrDoc::DoFileOpen() {
  if (!SaveModified()) return false;
  const QString file = ChooseFile(false);
  return !file.isEmpty() && OnOpenDocument(ToFilePath(file));
}

bool CVyrDoc::DoFileSave() { return path_.empty() ? DoFileSaveAs() : OnSaveDocument(path_); }

bool CVyrDoc::DoFileSaveAs() {
  QString file = ChooseFile(true);
  if (file.isEmpty()) return false;
  if (!file.endsWith(QStringLiteral(".kyd"), Qt::CaseInsensitive)) file += QStringLiteral(".kyd");
  return OnSaveDocument(ToFilePath(file));
}

bool CVyrDoc::SaveModified() {
  if (!modified_) return true;
  const auto answer =
      QMessageBox::question(&frame_, ProgramTitle(), QStringLiteral("Сохранить изменения в документе «%1»?").arg(GetTitle()),
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton) return false;
  if (answer == QMessageBox::Save) return DoFileSave();
  return true;
}
