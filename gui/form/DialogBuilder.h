#pragma once
// Builds the widgets of a dialog template on a parent widget. Dialog units are scaled to
// pixels from the dialog font: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QSize>

#include <map>
#include <vector>

#include "gui/form/DialogLayout.h"
#include "gui/form/InputRules.h"

class QIcon;
class QWidget;

struct DialogBaseUnits {
  int width = 0;   // average width of "A".."Z" "a".."z", rounded
  int height = 0;  // font height: the height a line of its text takes
};

DialogBaseUnits DialogBaseUnitsOf(const QFont& font);

// Each edge is scaled on its own, so controls that touch in dialog units touch in pixels.
QRect DialogUnitsToPixels(const QRect& rect, DialogBaseUnits units);
QSize DialogUnitsToPixels(const QSize& size, DialogBaseUnits units);

struct BuiltDialog {
  std::map<int, QWidget*> controls;  // by control id; static controls are not listed
  std::vector<QWidget*> tabOrder;    // the controls a Tab press reaches, in order
  std::vector<QWidget*> allWidgets;  // every control in template order
  DialogBaseUnits units;
  QSize pixelSize;

  QWidget* Control(int id) const;
};

// Creates every control of `dialog` as a child of `parent` (which takes ownership), with
// the template font when it names one, and chains the tab order. Edits are guarded by
// their input rule (digits only from the template); refusals go to `report`.
BuiltDialog BuildDialog(const DialogLayout& dialog, QWidget* parent, RefusalReporter report);

// Limits what can be typed or pasted into a built edit (store characters; 0: no limit).
// Does nothing for other controls.
void SetInputLimit(QWidget* control, int maxLength);

// Shows `icon` in a built ICON control, at the largest size the icon has that fits the
// control (scaled down only when none fits). Does nothing for other controls.
void SetControlIcon(QWidget* control, const QIcon& icon);

// Makes each caption of the dialog the buddy of the field it names (the one right of it on
// its line, or just under it): Alt with its underlined letter goes to the field, and a
// screen reader reads the caption as the field's name.
// A field with no caption of its own is named for assistive technology by the texts
// beside it, by the check box that heads its block or by the dialog's caption.
void TieCaptionsToFields(const DialogLayout& dialog, BuiltDialog& built);

// The texts on a field's line: the caption, check box or button left of it and a label
// right of it ("В том числе НДС, %"); empty when there are none.
QString TextsBeside(const DialogLayout& dialog, const ControlLayout& field);

// Makes a built edit read-only or editable; read-only edits get the background of
// ReadOnlyBackground, so a locked block is seen at a glance. Does nothing for other controls.
void SetEditReadOnly(QWidget* control, bool readOnly);

// The background of a read-only field under `palette`: the window's colour, moved further
// from the fields' Base colour where the theme puts the two too close, under a light and a
// dark theme alike.
QColor ReadOnlyBackground(const QPalette& palette);

// True when the text of a built label, button or check box, or every item of a drop-down
// list, shows whole in its rectangle (labels may wrap at spaces). Other controls fit.
bool TextFitsControl(const QWidget* control);

// Moves and resizes the built controls for the current font of `parent` (after a font
// or screen change). Every edge falls on a multiple of `grid` logical pixels
// (LogicalPixelGrid), so that frames land on whole device pixels of a screen scaled by a
// fraction.
void RescaleDialog(const DialogLayout& dialog, BuiltDialog& built, QWidget* parent, int grid = 1);
