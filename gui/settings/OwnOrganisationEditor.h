#pragma once
// Our own organisation's requisites as one piece of a window: the form (template 151), what it
// says below it, the taking of a file's requisites, the check and the keeping. The step and the
// window «Ваша организация» and the settings sheet's page of that name are each this editor.

#include <QString>
#include <QWidget>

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

// What the editor needs beyond the profile; all outlive it.
struct OwnOrganisationSources {
  // The requisites a file names, or nullopt with the reason (Windows-1251).
  using FileReader = std::function<std::optional<FieldMap>(const std::filesystem::path& file, std::string& reason)>;
  // The file to take them from; empty when the user chose none.
  using FileChooser = std::function<QString(QWidget* parent)>;

  const BankDirectory& directory;  // fills the bank by its BIK
  CheckContext context;            // checks the requisites as a payment order's payer
  FileReader readFile;             // a statement or an exchange file
  FileChooser chooseFile;          // none: the file dialog
};

class OwnOrganisationEditor : public QWidget {
  Q_OBJECT

 public:
  // Shows the requisites kept in `profile` (OwnRequisites).
  OwnOrganisationEditor(ApplicationProfile& profile, OwnOrganisationSources sources, QWidget* parent = nullptr);

  OwnOrganisationForm* Form() const { return form_; }
  // What the editor says: the faults found, a file's reason, the file taken.
  QLabel* Notes() const { return notes_; }
  // True once the editor has been on screen.
  bool WasShown() const { return shown_; }
  // Something was typed or taken from a file since the kept requisites were shown.
  bool Changed() const;

  // The requisites of the file into the form; false, the reason shown, when it has none.
  bool TakeFromFile(const std::filesystem::path& file);
  // No fault in the requisites shown; otherwise the faults are listed and the first faulty
  // field focused.
  bool Check();
  // The requisites shown kept (StoreOwnRequisites); false, said so, when the profile cannot
  // be written.
  bool Store();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ChooseFile();
  void Say(const QString& text);

  ApplicationProfile& profile_;
  OwnOrganisationSources sources_;
  OwnOrganisationForm* form_ = nullptr;
  QLabel* notes_ = nullptr;
  bool shown_ = false;
  bool keptInUse_ = true;  // nothing kept, or what is kept fills new orders
};
