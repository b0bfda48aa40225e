#pragma once
// The warning dialog: the messages of a failed check, one per line, with
// "Продолжить" and "Отменить". Closing it any other way counts as "Отменить".

#include <QDialog>

#include <functional>

#include "core/FieldMap.h"

class WarningDialog : public QDialog {
  Q_OBJECT
 public:
  explicit WarningDialog(const ErrorList& messages, QWidget* parent = nullptr);

  // A button beside «Продолжить» that runs `apply` and closes the dialog as «Отменить» does
  // (the document is to be checked again). It becomes the default button: Enter on the list
  // of messages presses it.
  void OfferFix(const QString& text, std::function<void()> apply);

  // The dialog's one text: every message followed by CR LF (Windows-1251).
  static std::string MessagesText(const ErrorList& messages);
};
