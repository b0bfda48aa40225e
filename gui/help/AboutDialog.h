#pragma once
// "О Программе" (template 100): the program icon, its name and version, a default OK.

#include <QDialog>

class BankDirectory;

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  // The summary of `directory`, the one in use, is shown beside the version.
  explicit AboutDialog(const BankDirectory& directory, QWidget* parent = nullptr);
};

// Shows the dialog modally over `parent`.
void ShowAboutDialog(const BankDirectory& directory, QWidget* parent);
