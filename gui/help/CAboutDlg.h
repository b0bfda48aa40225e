#pragma once
// "О Программе" (template 100): the program icon, its name and version, a default OK.

#include <QDialog>

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

// Shows the dialog modally over `parent`.
void ShowAboutDialog(QWidget* parent);
