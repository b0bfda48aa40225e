#include "gui/help/AboutDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVersionNumber>

#include "gui/widgets/AppDialog.h"
#include "vocab/BankDirectory.h"
#include "gui/Application.h"
#include "gui/desktop/CommandIcons.h"
#include "qt/QtText.h"

namespace {
constexpr int kLayoutId = 100;
constexpr int kIconControl = 1000;
constexpr int kNameLabel = 1001;
constexpr int kOkButton = 1;
constexpr int kDirectoryControl = 1002;
}  // namespace

AboutDialog::AboutDialog(const BankDirectory& directory, QWidget* parent) : QDialog(parent) {
  setWindowIcon(ProgramIcon());
  const auto dialog = BuildAppDialog(*this, kLayoutId);
  if (!dialog) return;
  SetControlIcon(dialog->Control(kIconControl), ProgramIcon());
  if (auto* summary = qobject_cast<QLabel*>(dialog->Control(kDirectoryControl)))
    summary->setText(ToQString(directory.Summary()));
  if (auto* name = qobject_cast<QLabel*>(dialog->Control(kNameLabel))) {
    const QVersionNumber version = QVersionNumber::fromString(Application::Version());
    name->setText(QStringLiteral("%1, версия %2.%3").arg(name->text()).arg(version.majorVersion()).arg(version.minorVersion()));
  }
  if (auto* ok = qobject_cast<QPushButton*>(dialog->Control(kOkButton))) {
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  }
}

void ShowAboutDialog(const BankDirectory& directory, QWidget* parent) {
  AboutDialog dialog(directory, parent);
  dialog.exec();
}
