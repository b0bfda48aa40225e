#pragma once
// A settings page described by data: a dialog template, a caption, a section of the
// application profile and one row per setting (the control that shows it, its key, its
// kind, default and limits). The page reads every key when it is created, fills its
// controls from what it read, and on confirmation takes the controls back, checks them
// against their limits and writes every key in row order.

#include <QString>
#include <QWidget>

#include <climits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/form/DialogBuilder.h"
#include "gui/form/DialogLayout.h"

class ApplicationProfile;

enum class SettingKind {
  CheckBox,        // 0 or 1, stored as an integer
  UnsignedNumber,  // digits in an edit, stored as an integer
  Text,            // an edit's text, stored as a text (multi-line edits keep CR LF)
  VatRate,         // a list of the VAT rates in force that takes a typed number too: a
                   // number of percent (minimum..maximum) or «Без НДС», stored as text
};

struct SettingRow {
  int controlId = 0;
  std::string_view key;  // ASCII
  SettingKind kind = SettingKind::CheckBox;
  int defaultNumber = 0;  // check boxes and numbers
  // Numbers: the accepted range. Without a limit of its own a number may be anything the
  // profile can hold.
  int minimum = 0;
  int maximum = INT_MAX;
  // Texts: at most this many characters (a line break counts as two); 0: no limit.
  int maxLength = 0;
  std::string_view defaultText;  // Windows-1251
};

// Row makers that read like the tables they come from.
constexpr SettingRow CheckBoxSetting(int controlId, std::string_view key, int def) {
  return {controlId, key, SettingKind::CheckBox, def, 0, 1, 0, {}};
}
constexpr SettingRow NumberSetting(int controlId, std::string_view key, int def, int minimum = 0,
                                   int maximum = INT_MAX) {
  return {controlId, key, SettingKind::UnsignedNumber, def, minimum, maximum, 0, {}};
}
constexpr SettingRow VatRateSetting(int controlId, std::string_view key, std::string_view def, int maximum) {
  return {controlId, key, SettingKind::VatRate, 0, 0, maximum, 0, def};
}
constexpr SettingRow TextSetting(int controlId, std::string_view key, int maxLength = 0,
                                 std::string_view def = {}) {
  return {controlId, key, SettingKind::Text, 0, 0, INT_MAX, maxLength, def};
}

struct SettingsPageTable {
  int templateId = 0;
  std::string_view caption;  // Windows-1251, the page's tab
  std::string_view section;  // section of the application profile
  std::span<const SettingRow> rows;
};

// What a page holds for one row between the profile and its control.
struct SettingValue {
  int number = 0;    // check boxes and numbers
  std::string text;  // texts, Windows-1251
};

// A value a page refused to take from a control, and why (in Russian).
struct SettingRefusal {
  QWidget* control = nullptr;
  QString message;
};

// The messages of a refused value; the range message names the accepted range.
QString NumberRangeMessage(int minimum, int maximum);
QString TextLengthMessage(int maxLength);

class SettingsPage : public QWidget {
  Q_OBJECT

 public:
  // Builds the controls of the table's template and reads every row's key from `profile`
  // (the default for an absent key), then shows the values in the controls.
  SettingsPage(const SettingsPageTable& table, ApplicationProfile& profile, QWidget* parent = nullptr);

  const SettingsPageTable& Table() const { return table_; }
  QString Caption() const;
  QWidget* Control(int controlId) const { return built_.Control(controlId); }
  const BuiltDialog& Built() const { return built_; }
  // The size the template asks for, in pixels.
  QSize LayoutSize() const { return built_.pixelSize; }

  // The value held for a key (after construction, or after TakeFromControls).
  const SettingValue* Value(std::string_view key) const;

  // True once the page has been on screen; a page never shown is never confirmed.
  bool WasShown() const { return shown_; }

  // The held values into the controls.
  void ShowInControls();
  // The controls into the held values, row by row; the first value outside its limits
  // stops it and is returned (the held values of the rows before it are taken).
  std::optional<SettingRefusal> TakeFromControls();
  // Every row's key into the profile, in row order: numbers and check boxes as integers,
  // texts as texts. False when a write failed.
  bool WriteSettings();
  // TakeFromControls, then WriteSettings when nothing was refused.
  std::optional<SettingRefusal> Confirm();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  SettingsPageTable table_;
  ApplicationProfile& profile_;
  std::optional<DialogLayout> template_;
  BuiltDialog built_;
  std::vector<SettingValue> values_;  // one per row, in row order
  bool shown_ = false;
};
