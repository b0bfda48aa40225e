#include "gui/settings/OwnOrganisationEditor.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QShowEvent>
#include <QStringList>
#include <QVBoxLayout>

#include "core/Settings.h"
#include "forms/AutoFill.h"
#include "gui/settings/OwnOrganisationForm.h"
#include "qt/QtText.h"

namespace {

QString ChooseBankFile(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, QStringLiteral("Выписка банка или файл обмена"), QString(),
                                      QStringLiteral("Файлы обмена с банком (*.txt);;Все файлы (*)"));
}

}  // namespace

OwnOrganisationEditor::OwnOrganisationEditor(ApplicationProfile& profile, OwnOrganisationSources sources,
                                             QWidget* parent)
    : QWidget(parent), profile_(profile), sources_(std::move(sources)) {
  if (!sources_.chooseFile) sources_.chooseFile = ChooseBankFile;
  form_ = new OwnOrganisationForm(sources_.directory, this);
  form_->SetFieldMap(OwnRequisites(profile_));
  form_->UpdateFields(false);
  form_->SetModified(false);
  // Requisites kept by an earlier version but not put into new orders are kept anew at OK.
  const FieldMap kept = OwnRequisites(profile_);
  keptInUse_ = OwnRequisitesEmpty(kept) || OwnRequisitesFillNewOrders(profile_);
  setFont(form_->font());

  notes_ = new QLabel(this);
  notes_->setWordWrap(true);
  notes_->setTextFormat(Qt::PlainText);
  notes_->setMaximumWidth(form_->minimumWidth());
  notes_->hide();
  if (QAbstractButton* fromFile = form_->FromFileButton())
    connect(fromFile, &QAbstractButton::clicked, this, &OwnOrganisationEditor::ChooseFile);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(form_);
  layout->addWidget(notes_);
  layout->addStretch(1);
}

void OwnOrganisationEditor::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  shown_ = true;
}

bool OwnOrganisationEditor::Changed() const { return form_->IsModified() || !keptInUse_; }

void OwnOrganisationEditor::Say(const QString& text) {
  notes_->setText(text);
  notes_->setVisible(!text.isEmpty());
}

void OwnOrganisationEditor::ChooseFile() {
  const QString file = sources_.chooseFile(window());
  if (!file.isEmpty()) TakeFromFile(ToFilePath(file));
}

bool OwnOrganisationEditor::TakeFromFile(const std::filesystem::path& file) {
  std::string reason;
  const std::optional<FieldMap> found = sources_.readFile ? sources_.readFile(file, reason) : std::nullopt;
  if (!found) {
    Say(ToQString(reason));
    return false;
  }
  form_->ShowRequisites(*found);
  Say(QStringLiteral("Реквизиты взяты из файла «%1». Проверьте их и сохраните.").arg(FromFilePath(file.filename())));
  return true;
}

bool OwnOrganisationEditor::Check() {
  const CheckMessages messages = CheckOwnRequisites(form_->Requisites(), sources_.context);
  QStringList faults;
  std::string firstFaulty;
  for (const CheckMessage& message : messages) {
    if (message.severity != CheckSeverity::Fault) continue;
    faults << ToQString(message.text);
    if (firstFaulty.empty()) firstFaulty = message.field;
  }
  if (faults.isEmpty()) return true;
  Say(QStringLiteral("Исправьте реквизиты:\n") + faults.join(QLatin1Char('\n')));
  if (const FieldDescriptor* field = form_->FindField(firstFaulty))
    if (QWidget* control = form_->Control(field->control)) control->setFocus(Qt::OtherFocusReason);
  return false;
}

bool OwnOrganisationEditor::Store() {
  if (StoreOwnRequisites(profile_, form_->Requisites())) return true;
  Say(QStringLiteral("Не удалось записать реквизиты в файл %1").arg(FromFilePath(profile_.Path())));
  return false;
}
