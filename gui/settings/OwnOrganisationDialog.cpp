#include "gui/settings/OwnOrganisationDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/form/DialogBuilder.h"
#include "gui/settings/OwnOrganisationForm.h"

namespace {
constexpr int kNameControl = 1004;  // PLAT_NAME
}

OwnOrganisationDialog::OwnOrganisationDialog(Mode mode, ApplicationProfile& profile, OwnOrganisationSources sources,
                                             QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Ваша организация"));
  editor_ = new OwnOrganisationEditor(profile, std::move(sources), this);
  setFont(editor_->font());

  const bool firstStart = firstStart_ = mode == Mode::FirstStart;
  save_ = new QPushButton(firstStart ? QStringLiteral("Сохранить") : QStringLiteral("OK"), this);
  cancel_ = new QPushButton(firstStart ? QStringLiteral("Пропустить") : QStringLiteral("Отмена"), this);
  save_->setDefault(true);
  cancel_->setAutoDefault(false);
  connect(save_, &QPushButton::clicked, this, &OwnOrganisationDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &OwnOrganisationDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(editor_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The keyboard starts on the name; the file button stands above it.
  if (QWidget* name = Form()->Control(kNameControl)) name->setFocus(Qt::OtherFocusReason);
}

void OwnOrganisationDialog::accept() {
  // From the settings, requisites only looked at are left as they are kept; the step asks for
  // them all the same.
  if (!firstStart_ && !editor_->Changed()) return QDialog::accept();
  if (editor_->Check() && editor_->Store()) QDialog::accept();
}
