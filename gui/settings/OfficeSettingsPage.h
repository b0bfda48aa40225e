#pragma once
// The office page: the connection to the office's shared journal (section "Office"), and a
// button that tries it and tells what happened.

#include "gui/settings/SettingsPage.h"

class QLabel;

class OfficeSettingsPage : public SettingsPage {
  Q_OBJECT
 public:
  static const SettingsPageTable kTable;
  static constexpr int kConnectionEdit = 1101;
  static constexpr int kCheckButton = 1102;
  static constexpr int kCheckResult = 1103;
  explicit OfficeSettingsPage(ApplicationProfile& profile, QWidget* parent = nullptr);

  // Connects with what the edit holds now and says the outcome under the button.
  void CheckConnection();
};
