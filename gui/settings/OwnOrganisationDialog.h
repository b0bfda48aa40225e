#pragma once
// «Ваша организация»: our own organisation's requisites, asked for at the first start while
// none are kept (save or skip) and edited from the settings (OK or cancel). A BIK fills the
// bank from the directory; the requisites can be taken from a bank statement or an exchange
// file; they are checked as the payment order checks them and kept only without a fault.

#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/FieldMap.h"
#include "forms/DocumentChecks.h"

class ApplicationProfile;
class BankDirectory;
class OwnOrganisationForm;
class QLabel;
class QPushButton;

class OwnOrganisationDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Mode { FirstStart, Settings };
  // The requisites a file names, or nullopt with the reason (Windows-1251).
  using FileReader = std::function<std::optional<FieldMap>(const std::filesystem::path& file, std::string& reason)>;
  // The file to take them from; empty when the user chose none. Tests put scripted answers here.
  using FileChooser = std::function<QString(QWidget* parent)>;

  // Shows the requisites kept in `profile` (OwnRequisites); `context` checks them; `readFile`
  // reads a statement or an exchange file. All outlive the dialog.
  OwnOrganisationDialog(Mode mode, ApplicationProfile& profile, const BankDirectory& directory, CheckContext context,
                        FileReader readFile, QWidget* parent = nullptr);

  OwnOrganisationForm* Form() const { return form_; }
  // What the dialog says: the faults found, a file's reason, the file taken.
  QLabel* Notes() const { return notes_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* CancelButton() const { return cancel_; }
  void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

  // The requisites of the file into the form; false, the reason shown, when it has none.
  bool TakeFromFile(const std::filesystem::path& file);

 public slots:
  // Checks the requisites and keeps them; with a fault the dialog stays, the faults listed and
  // the first faulty field focused.
  void accept() override;

 private:
  void ChooseFile();
  void Say(const QString& text);

  ApplicationProfile& profile_;
  CheckContext context_;
  FileReader readFile_;
  FileChooser chooseFile_;
  OwnOrganisationForm* form_ = nullptr;
  QLabel* notes_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
