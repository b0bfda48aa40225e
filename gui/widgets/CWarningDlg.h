#pragma once
// The warning dialog: the messages of a failed check, one per line, with
// "Продолжить" and "Отменить". Closing it any other way counts as "Отменить".

#include <QDialog>

#include "core/FieldMap.h"

class CWarningDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CWarningDlg(const ErrorList& messages, QWidget* parent = nullptr);

  // The dialog's one text: every message followed by CR LF (Windows-1251).
  static std::string MessagesText(const ErrorList& messages);
};
