#include "CAboutDlg.h"

#include <QPushButton>

#include "AppDialog.h"
#include "CommandIcons.h"

namespace {
constexpr int kTemplateId = 100;
constexpr int kIconControl = 1000;
constexpr int kOkButton = 1;
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowIcon(ProgramIcon());
  const auto dialog = BuildAppDialog(*this, kTemplateId);
  if (!dialog) return;
  SetControlIcon(dialog->Control(kIconControl), ProgramIcon());
  if (auto* ok = qobject_cast<QPushButton*>(dialog->Control(kOkButton))) {
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  }
}

void ShowAboutDialog(QWidget* parent) {
  CAboutDlg dialog(parent);
  dialog.exec();
}
