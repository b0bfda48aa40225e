#pragma once
// The settings pages of the two payment forms: auto-fill of a new document and the
// requisites kept in vocabularies or put into every new document. Each page is its
// table of settings; SettingsPage does the rest.

#include "gui/settings/SettingsPage.h"
#include "core/Settings.h"

// Payment order (section "0401060"), template 140, "Автозаполнение".
class CAutoPage : public SettingsPage {
  Q_OBJECT
 public:
  static const SettingsPageTable kTable;
  explicit CAutoPage(ApplicationProfile& profile, QWidget* parent = nullptr);
};

// Payment order (section "0401060"), template 141, "Справочники": the payer and its bank.
class CVocsPage : public SettingsPage {
  Q_OBJECT
 public:
  static const SettingsPageTable kTable;
  explicit CVocsPage(ApplicationProfile& profile, QWidget* parent = nullptr);
};

// Payment request (section "0401061"), template 142, "Автозаполнение": no payment term.
class CPlnAutoProp : public SettingsPage {
  Q_OBJECT
 public:
  static const SettingsPageTable kTable;
  explicit CPlnAutoProp(ApplicationProfile& profile, QWidget* parent = nullptr);
};

// Payment request (section "0401061"), template 143, "Справочники": the recipient and its bank.
class CPlnVocsProp : public SettingsPage {
  Q_OBJECT
 public:
  static const SettingsPageTable kTable;
  explicit CPlnVocsProp(ApplicationProfile& profile, QWidget* parent = nullptr);
};
