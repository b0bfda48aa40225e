#pragma once
// What a form needs from the window that shows it. The main window implements it;
// tests use a fake.

#include <QString>

#include <string_view>

class ApplicationProfile;
class FormView;
class FormPrintingLibrary;

class FormHost {
 public:
  virtual ~FormHost() = default;

  // An edit of the form got the focus: show the vocabulary of that name (Windows-1251);
  // an empty name or one no vocabulary has shows none.
  virtual void ShowVocabulary(std::string_view name) = 0;
  // A short note for the status bar (a refused character, for instance).
  virtual void ShowStatusMessage(const QString& message) = 0;
  // The application profile: the form's defaults for a new document, its requisites, the
  // number of copies printed.
  virtual ApplicationProfile& Profile() = 0;

  // The form-printing library PrintDocument uses; none means the form cannot print.
  virtual FormPrintingLibrary* PrintingLibrary() { return nullptr; }
  // Shows the settings sheet of `form` modally.
  virtual void EditFormSettings(FormView& form) { (void)form; }
};
