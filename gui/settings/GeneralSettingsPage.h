#pragma once
// The general page of the form settings: copies to print, the history kept and the payment
// QR code printed on the payment request, options both payment forms share (section "040106X").

#include "gui/settings/SettingsPage.h"
#include "core/Settings.h"

class GeneralSettingsPage : public SettingsPage {
  Q_OBJECT
 public:
  static const SettingsPageTable kTable;
  explicit GeneralSettingsPage(ApplicationProfile& profile, QWidget* parent = nullptr);
};
