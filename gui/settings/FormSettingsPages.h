#pragma once
// The settings pages of the two payment forms: auto-fill of a new document and the
// requisites kept in vocabularies or put into every new document. Each page is its
// table of settings; SettingsPage does the rest.

#include "gui/settings/SettingsPage.h"
#include "core/Settings.h"

// Payment order (section "0401060"), template 140, "Автозаполнение".
class OrderAutoFillPage : public SettingsPage {
  Q_OBJECT
 public:
  static const SettingsPageTable kTable;
  explicit OrderAutoFillPage(ApplicationProfile& profile, QWidget* parent = nullptr);
};

// Payment order (section "0401060"), template 141, "Справочники": what the counterparty book keeps.
class OrderVocabulariesPage : public SettingsPage {
  Q_OBJECT
 public:
  static const SettingsPageTable kTable;
  explicit OrderVocabulariesPage(ApplicationProfile& profile, QWidget* parent = nullptr);
};

// Payment request (section "0401061"), template 142, "Автозаполнение": no payment term.
class RequestAutoFillPage : public SettingsPage {
  Q_OBJECT
 public:
  static const SettingsPageTable kTable;
  explicit RequestAutoFillPage(ApplicationProfile& profile, QWidget* parent = nullptr);
};

// Payment request (section "0401061"), template 143, "Справочники": the recipient and its bank.
class RequestVocabulariesPage : public SettingsPage {
  Q_OBJECT
 public:
  static const SettingsPageTable kTable;
  explicit RequestVocabulariesPage(ApplicationProfile& profile, QWidget* parent = nullptr);
};
