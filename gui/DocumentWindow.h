#pragma once
// What the document needs of the window that shows it: its forms, a parent for its dialogs
// and the status bar. The main window implements it.

#include <QString>

#include <string_view>

class FormView;
class QWidget;

class DocumentWindow {
 public:
  virtual ~DocumentWindow() = default;

  // The window the dialogs belong to.
  virtual QWidget* DialogParent() = 0;
  // The form shown in the active tab.
  virtual FormView* GetActiveForm() const = 0;
  // The form of that identifier, or none.
  virtual FormView* FormById(std::string_view formId) const = 0;
  // Switches to the tab of the form of that identifier; false when there is none.
  virtual bool ActivateFormById(std::string_view formId) = 0;
  // A short note in the status bar.
  virtual void ShowStatusMessage(const QString& message) = 0;
};
