#pragma once
// A dialog as data: the controls of one template with their ids, kinds, styles, texts
// and rectangles in dialog units, in tab order. Templates live in resources/dialogs as
// small text files (format in docs/dialog-format.md) compiled in through the Qt
// resource system.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

enum class ControlKind {
  Edit,          // single-line edit, or multi-line with the style MULTILINE
  DropDownList,  // drop-down list without typing
  ComboBox,      // drop-down list whose edit also takes a typed value
  CheckBox,
  PushButton,
  Label,         // static text
  GroupBox,
  List,          // list of lines in columns (report view), one line selected at a time
  Icon,          // a picture the program puts in (SetControlIcon)
};

enum ControlStyle : std::uint32_t {
  kStyleDigitsOnly = 1 << 0,
  kStyleReadOnly = 1 << 1,
  kStyleMultiLine = 1 << 2,
  kStyleNoTabStop = 1 << 3,
  kStyleAlignRight = 1 << 4,
  kStyleAlignCenter = 1 << 5,
};

// Controls that are not addressed by the program (most labels) carry this id.
inline constexpr int kStaticControlId = -1;

struct ControlLayout {
  int id = kStaticControlId;
  ControlKind kind = ControlKind::Label;
  std::uint32_t style = 0;
  QString text;
  QRect rect;         // dialog units
  QStringList items;  // drop-down list items, in order

  bool Has(ControlStyle s) const { return (style & s) != 0; }
  bool TakesFocus() const;  // input controls without NOTAB
};

struct DialogLayout {
  int id = 0;
  QSize size;  // dialog units
  QString caption;
  int fontPointSize = 0;  // 0: the font of the widget the dialog is built on
  QString fontFamily;
  std::vector<ControlLayout> controls;  // template order, which is the tab order

  const ControlLayout* FindControl(int id) const;
};

struct DialogLayoutResult {
  std::optional<DialogLayout> dialog;
  QString error;  // "line N: ...", empty on success
};

// Parses the text of a template.
DialogLayoutResult ParseDialogLayout(const QString& text);

// Reads and parses the compiled-in template ":/dialogs/<id>.dlg".
DialogLayoutResult LoadDialogLayout(int templateId);
