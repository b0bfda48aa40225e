#include "DialogBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "EntryValidator.h"
#include "MultiLineEdit.h"

namespace {

// Rounded a * b / c, as the dialog manager scales dialog units.
int MulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  return static_cast<int>(product >= 0 ? (product + c / 2) / c : (product - c / 2) / c);
}

Qt::Alignment LabelAlignment(const ControlTemplate& control) {
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (control.Has(kStyleAlignRight)) horizontal = Qt::AlignRight;
  if (control.Has(kStyleAlignCenter)) horizontal = Qt::AlignHCenter;
  return horizontal | Qt::AlignTop;
}

QWidget* CreateControl(const ControlTemplate& control, QWidget* parent, const RefusalReporter& report) {
  const InputRule rule{control.Has(kStyleDigitsOnly), 0};
  switch (control.kind) {
    case ControlKind::Edit: {
      if (control.Has(kStyleMultiLine)) {
        auto* edit = new MultiLineEdit(rule, report, parent);
        edit->setPlainText(control.text);
        edit->setReadOnly(control.Has(kStyleReadOnly));
        return edit;
      }
      auto* edit = new QLineEdit(control.text, parent);
      edit->setReadOnly(control.Has(kStyleReadOnly));
      new EntryValidator(edit, rule, report);
      return edit;
    }
    case ControlKind::DropDownList: {
      auto* list = new QComboBox(parent);
      list->setEditable(false);
      list->addItems(control.items);
      list->setMaxVisibleItems(static_cast<int>(control.items.size()));
      list->setCurrentIndex(-1);  // a new list has no selection
      return list;
    }
    case ControlKind::CheckBox:
      return new QCheckBox(control.text, parent);
    case ControlKind::PushButton: {
      auto* button = new QPushButton(control.text, parent);
      button->setAutoDefault(false);
      return button;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(control.text, parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(LabelAlignment(control));
      return label;
    }
    case ControlKind::GroupBox:
      return new QGroupBox(control.text, parent);
  }
  return nullptr;
}

}  // namespace

DialogBaseUnits DialogBaseUnitsOf(const QFont& font) {
  static const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const QFontMetrics metrics(font);
  return {(metrics.horizontalAdvance(kAlphabet) + 26) / 52, metrics.height()};
}

QRect DialogUnitsToPixels(const QRect& rect, DialogBaseUnits units) {
  const int left = MulDiv(rect.x(), units.width, 4);
  const int top = MulDiv(rect.y(), units.height, 8);
  const int right = MulDiv(rect.x() + rect.width(), units.width, 4);
  const int bottom = MulDiv(rect.y() + rect.height(), units.height, 8);
  return QRect(left, top, right - left, bottom - top);
}

QSize DialogUnitsToPixels(const QSize& size, DialogBaseUnits units) {
  return {MulDiv(size.width(), units.width, 4), MulDiv(size.height(), units.height, 8)};
}

QWidget* BuiltDialog::Control(int id) const {
  const auto it = controls.find(id);
  return it == controls.end() ? nullptr : it->second;
}

BuiltDialog BuildDialog(const DialogTemplate& dialog, QWidget* parent, RefusalReporter report) {
  if (dialog.fontPointSize > 0) {
    QFont font = parent->font();
    font.setFamily(dialog.fontFamily);
    font.setPointSize(dialog.fontPointSize);
    parent->setFont(font);
  }
  BuiltDialog built;
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* widget = CreateControl(control, parent, report);
    widget->setProperty("controlId", control.id);
    built.allWidgets.push_back(widget);
    if (control.id != kStaticControlId) built.controls.emplace(control.id, widget);
    if (control.kind == ControlKind::Label || control.kind == ControlKind::GroupBox) {
      widget->setFocusPolicy(Qt::NoFocus);
    } else if (control.TakesFocus()) {
      widget->setFocusPolicy(Qt::StrongFocus);
      built.tabOrder.push_back(widget);
    } else {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
  }
  for (std::size_t i = 1; i < built.tabOrder.size(); ++i)
    QWidget::setTabOrder(built.tabOrder[i - 1], built.tabOrder[i]);
  RescaleDialog(dialog, built, parent);
  return built;
}

void RescaleDialog(const DialogTemplate& dialog, BuiltDialog& built, QWidget* parent) {
  built.units = DialogBaseUnitsOf(parent->font());
  built.pixelSize = DialogUnitsToPixels(dialog.size, built.units);
  for (std::size_t i = 0; i < built.allWidgets.size() && i < dialog.controls.size(); ++i)
    built.allWidgets[i]->setGeometry(DialogUnitsToPixels(dialog.controls[i].rect, built.units));
}

void SetInputLimit(QWidget* control, int maxLength) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    if (auto* validator = qobject_cast<EntryValidator*>(const_cast<QValidator*>(edit->validator()))) {
      InputRule rule = validator->Rule();
      rule.maxLength = maxLength;
      validator->SetRule(rule);
    }
  } else if (auto* multiLine = qobject_cast<MultiLineEdit*>(control)) {
    InputRule rule = multiLine->Rule();
    rule.maxLength = maxLength;
    multiLine->SetRule(rule);
  }
}
