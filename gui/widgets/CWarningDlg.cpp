#include "gui/widgets/CWarningDlg.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/widgets/AppDialog.h"
#include "qt/QtText.h"

namespace {
constexpr int kTemplateId = 133;
constexpr int kMessagesControl = 1000;
constexpr int kContinueButton = 1;
constexpr int kCancelButton = 2;
}  // namespace

std::string CWarningDlg::MessagesText(const ErrorList& messages) {
  std::string text;
  for (const auto& message : messages) text += message + "\r\n";
  return text;
}

CWarningDlg::CWarningDlg(const ErrorList& messages, QWidget* parent) : QDialog(parent) {
  const auto dialog = BuildAppDialog(*this, kTemplateId);
  if (!dialog) return;
  const BuiltDialog& built = *dialog;
  if (auto* text = qobject_cast<QPlainTextEdit*>(built.Control(kMessagesControl))) {
    text->setPlainText(LineBreaksForWidget(ToQString(MessagesText(messages))));
    // The keys move through a list longer than the box, and select to copy.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  if (auto* button = qobject_cast<QPushButton*>(built.Control(kContinueButton))) {
    button->setDefault(true);
    button->setFocus();
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
  }
  if (auto* button = qobject_cast<QPushButton*>(built.Control(kCancelButton)))
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
}
