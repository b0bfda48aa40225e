#include "gui/settings/OwnOrganisationDialog.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/AutoFill.h"
#include "gui/settings/OwnOrganisationForm.h"
#include "qt/QtText.h"
#include "core/Settings.h"

namespace {

QString DefaultFileChoice(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, QStringLiteral("Выписка банка или файл обмена"), QString(),
                                      QStringLiteral("Файлы обмена с банком (*.txt);;Все файлы (*)"));
}

}  // namespace

OwnOrganisationDialog::OwnOrganisationDialog(Mode mode, ApplicationProfile& profile, const BankDirectory& directory,
                                             CheckContext context, FileReader readFile, QWidget* parent)
    : QDialog(parent),
      profile_(profile),
      context_(std::move(context)),
      readFile_(std::move(readFile)),
      chooseFile_(DefaultFileChoice) {
  setWindowTitle(QStringLiteral("Ваша организация"));
  form_ = new OwnOrganisationForm(directory, this);
  form_->SetFieldMap(OwnRequisites(profile_));
  form_->UpdateFields(false);
  form_->SetModified(false);
  setFont(form_->font());

  notes_ = new QLabel(this);
  notes_->setWordWrap(true);
  notes_->setTextFormat(Qt::PlainText);
  notes_->hide();

  const bool firstStart = mode == Mode::FirstStart;
  save_ = new QPushButton(firstStart ? QStringLiteral("Сохранить") : QStringLiteral("OK"), this);
  cancel_ = new QPushButton(firstStart ? QStringLiteral("Пропустить") : QStringLiteral("Отмена"), this);
  save_->setDefault(true);
  cancel_->setAutoDefault(false);
  connect(save_, &QPushButton::clicked, this, &OwnOrganisationDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &OwnOrganisationDialog::reject);
  if (QAbstractButton* fromFile = form_->FromFileButton())
    connect(fromFile, &QAbstractButton::clicked, this, &OwnOrganisationDialog::ChooseFile);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(form_);
  layout->addWidget(notes_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  notes_->setMaximumWidth(form_->minimumWidth());

  if (!form_->Dialog().tabOrder.empty()) form_->Dialog().tabOrder.front()->setFocus(Qt::OtherFocusReason);
}

void OwnOrganisationDialog::Say(const QString& text) {
  notes_->setText(text);
  notes_->setVisible(!text.isEmpty());
}

void OwnOrganisationDialog::ChooseFile() {
  const QString file = chooseFile_ ? chooseFile_(this) : QString();
  if (!file.isEmpty()) TakeFromFile(ToFilePath(file));
}

bool OwnOrganisationDialog::TakeFromFile(const std::filesystem::path& file) {
  std::string reason;
  const std::optional<FieldMap> found = readFile_ ? readFile_(file, reason) : std::nullopt;
  if (!found) {
    Say(ToQString(reason));
    return false;
  }
  form_->ShowRequisites(*found);
  Say(QStringLiteral("Реквизиты взяты из файла «%1». Проверьте их и нажмите «%2».")
          .arg(FromFilePath(file.filename()), save_->text()));
  return true;
}

void OwnOrganisationDialog::accept() {
  const FieldMap requisites = form_->Requisites();
  const CheckMessages messages = CheckOwnRequisites(requisites, context_);
  QStringList faults;
  std::string firstFaulty;
  for (const CheckMessage& message : messages) {
    if (message.severity != CheckSeverity::Fault) continue;
    faults << ToQString(message.text);
    if (firstFaulty.empty()) firstFaulty = message.field;
  }
  if (!faults.isEmpty()) {
    Say(QStringLiteral("Исправьте реквизиты:\n") + faults.join(QLatin1Char('\n')));
    if (const FieldDescriptor* field = form_->FindField(firstFaulty))
      if (QWidget* control = form_->Control(field->control)) control->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!StoreOwnRequisites(profile_, requisites)) {
    Say(QStringLiteral("Не удалось записать реквизиты в файл %1").arg(FromFilePath(profile_.Path())));
    return;
  }
  QDialog::accept();
}
