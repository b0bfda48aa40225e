#include "gui/widgets/WarningDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include "gui/widgets/AppDialog.h"
#include "gui/help/HelpViewer.h"
#include "qt/QtText.h"

namespace {
constexpr int kLayoutId = 133;
constexpr int kMessagesControl = 1000;
constexpr int kContinueButton = 1;
constexpr int kCancelButton = 2;
}  // namespace

std::string WarningDialog::MessagesText(const ErrorList& messages) {
  std::string text;
  for (const auto& message : messages) text += message + "\r\n";
  return text;
}

void WarningDialog::OfferFix(const QString& text, std::function<void()> apply) {
  if (findChild<QPushButton*>(QStringLiteral("fix"))) return;  // one fix a dialog
  QPushButton* beside = nullptr;
  for (QPushButton* button : findChildren<QPushButton*>())
    if (!beside || button->x() < beside->x()) beside = button;
  auto* fix = new QPushButton(text, this);
  fix->setObjectName(QStringLiteral("fix"));
  if (beside) {
    fix->adjustSize();
    fix->setGeometry(beside->geometry().right() + beside->height() / 2, beside->y(),
                     std::max(fix->width(), beside->width()), beside->height());
    beside->setDefault(false);
  }
  fix->setDefault(true);
  fix->setFocus();
  fix->show();
  connect(fix, &QPushButton::clicked, this, [this, apply = std::move(apply)] {
    apply();
    reject();
  });
}

WarningDialog::WarningDialog(const ErrorList& messages, QWidget* parent) : QDialog(parent) {
  SetHelpPage(*this, "check-print");
  const auto dialog = BuildAppDialog(*this, kLayoutId);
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
