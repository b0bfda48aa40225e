#pragma once
// The form settings sheet: the general page, then the two pages of the form whose title
// it was opened for, with OK, "Отмена" and "Применить". OK and "Применить" confirm every
// page that has been on screen; a page that refuses a value is brought forward with the
// reason and nothing is written. "Отмена" closes the sheet without writing.

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "gui/settings/OwnOrganisationEditor.h"

class QPushButton;
class QTabWidget;
class SettingsPage;

class SettingsSheet : public QDialog {
  Q_OBJECT

 public:
  // Shows the reason a value was refused, or that the settings could not be written.
  using Notice = std::function<void(QWidget* sheet, const QString& message)>;

  // `formTitle` (Windows-1251) chooses the pages; `firstPage` is the page on top; the pages
  // edit `profile`. With `organisation` the last page is «Ваша организация», our own
  // organisation's requisites.
  SettingsSheet(const QString& caption, std::string_view formTitle, QWidget* parent, int firstPage,
               ApplicationProfile& profile, std::optional<OwnOrganisationSources> organisation = std::nullopt);

  int PageCount() const { return static_cast<int>(pages_.size()); }
  SettingsPage* Page(int index) const;
  QTabWidget* Tabs() const { return tabs_; }
  // The page «Ваша организация», when the sheet has one.
  OwnOrganisationEditor* Organisation() const { return organisation_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* ApplyButton() const { return apply_; }

  // Replaces the message box that tells the user why nothing was written.
  void SetNotice(Notice notice) { notice_ = std::move(notice); }

  // Takes the values of every page that has been shown and writes them when all are
  // within their limits. False when a page refused (it is put on top, its control
  // focused, the reason shown) or a write failed.
  bool ConfirmPages();

 public slots:
  void accept() override;

 private:
  void AddPage(SettingsPage* page);

  ApplicationProfile& profile_;
  QTabWidget* tabs_ = nullptr;
  std::vector<SettingsPage*> pages_;  // owned by tabs_
  OwnOrganisationEditor* organisation_ = nullptr;  // owned by tabs_
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* apply_ = nullptr;
  Notice notice_;
};

// The caption of the sheet for a form title (Windows-1251): "Настройки Формы - " + title.
QString FormSettingsCaption(std::string_view formTitle);

// Shows the settings sheet of the form titled `formTitleCp1251`, on `profile`, modally over `parent`;
// true when it was closed with OK.
bool ShowFormSettingsSheet(QWidget* parent, std::string_view formTitleCp1251, ApplicationProfile& profile,
                           std::optional<OwnOrganisationSources> organisation = std::nullopt);
