#include "gui/form/DialogBuilder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "gui/form/EntryValidator.h"
#include "forms/FormZoom.h"
#include "gui/form/MultiLineEdit.h"

namespace {

constexpr const char* kIconControlProperty = "iconControl";

// Rounded a * b / c, as the dialog manager scales dialog units.
int MulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  return static_cast<int>(product >= 0 ? (product + c / 2) / c : (product - c / 2) / c);
}

Qt::Alignment LabelAlignment(const ControlLayout& control) {
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (control.Has(kStyleAlignRight)) horizontal = Qt::AlignRight;
  if (control.Has(kStyleAlignCenter)) horizontal = Qt::AlignHCenter;
  return horizontal | Qt::AlignTop;
}

QWidget* CreateControl(const ControlLayout& control, QWidget* parent, const RefusalReporter& report) {
  const InputRule rule{control.Has(kStyleDigitsOnly), 0};
  switch (control.kind) {
    case ControlKind::Edit: {
      if (control.Has(kStyleMultiLine)) {
        auto* edit = new MultiLineEdit(rule, report, parent);
        edit->setPlainText(control.text);
        SetEditReadOnly(edit, control.Has(kStyleReadOnly));
        return edit;
      }
      auto* edit = new QLineEdit(control.text, parent);
      new EntryValidator(edit, rule, report);
      SetEditReadOnly(edit, control.Has(kStyleReadOnly));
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
    case ControlKind::ComboBox: {
      auto* box = new QComboBox(parent);
      box->setEditable(true);
      box->setInsertPolicy(QComboBox::NoInsert);
      box->addItems(control.items);
      box->setCurrentIndex(-1);
      box->setEditText(QString());
      new EntryValidator(box->lineEdit(), rule, report);
      return box;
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
      label->setWordWrap(true);
      return label;
    }
    case ControlKind::GroupBox:
      return new QGroupBox(control.text, parent);
    case ControlKind::List: {
      // Columns are the program's to add; the selection stays visible without the focus.
      auto* list = new QTreeWidget(parent);
      list->setColumnCount(0);
      list->setRootIsDecorated(false);
      list->setUniformRowHeights(true);
      list->setAllColumnsShowFocus(true);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setSelectionBehavior(QAbstractItemView::SelectRows);
      return list;
    }
    case ControlKind::Icon: {
      auto* picture = new QLabel(parent);
      picture->setAlignment(Qt::AlignCenter);
      picture->setProperty(kIconControlProperty, true);
      return picture;
    }
  }
  return nullptr;
}

}  // namespace

DialogBaseUnits DialogBaseUnitsOf(const QFont& font) {
  static const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const QFontMetrics metrics(font);
  // The height a line of text takes when laid out, which is the rounded-up exact height and
  // at some sizes a pixel more than the rounded one: a one-line label then holds its line.
  const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(font).height() - 0.01));
  return {(metrics.horizontalAdvance(kAlphabet) + 26) / 52, std::max(metrics.height(), lineHeight)};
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

namespace {

bool TakesTypedValue(ControlKind kind) {
  return kind == ControlKind::Edit || kind == ControlKind::ComboBox || kind == ControlKind::DropDownList ||
         kind == ControlKind::List;
}

// The field a caption names: the nearest one that starts right of it on the same line, or
// else the nearest one just under it (in dialog units).
// A control's own line: a drop-down list's rectangle holds its open list too.
QRect OnItsLine(const ControlLayout& control) {
  QRect r = control.rect;
  if (control.kind == ControlKind::ComboBox || control.kind == ControlKind::DropDownList) r.setHeight(std::min(r.height(), 14));
  return r;
}

int CaptionedControl(const DialogLayout& dialog, std::size_t captionIndex) {
  const QRect caption = dialog.controls[captionIndex].rect;
  constexpr int kBesideReach = 40;
  constexpr int kBelowReach = 12;
  int best = -1;
  int bestDistance = 0;
  bool bestBeside = false;
  for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
    const ControlLayout& control = dialog.controls[i];
    if (!TakesTypedValue(control.kind)) continue;
    const QRect r = OnItsLine(control);
    const bool sameLine = r.top() < caption.bottom() && caption.top() < r.bottom();
    const int besideGap = r.left() - (caption.x() + caption.width());
    const bool beside = sameLine && besideGap >= -2 && besideGap <= kBesideReach;
    const int belowGap = r.top() - (caption.y() + caption.height());
    const bool below = !beside && r.left() < caption.x() + caption.width() && caption.left() < r.x() + r.width() &&
                       belowGap >= -2 && belowGap <= kBelowReach;
    if (!beside && !below) continue;
    const int distance = beside ? besideGap : belowGap;
    if (best < 0 || (beside && !bestBeside) || (beside == bestBeside && distance < bestDistance)) {
      best = static_cast<int>(i);
      bestDistance = distance;
      bestBeside = beside;
    }
  }
  return best;
}

}  // namespace

QString TextsBeside(const DialogLayout& dialog, const ControlLayout& field) {
  const QRect r = OnItsLine(field);
  const auto plain = [](QString text) { return text.remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed(); };
  const ControlLayout* left = nullptr;
  const ControlLayout* right = nullptr;
  for (const ControlLayout& c : dialog.controls) {
    const bool texted = c.kind == ControlKind::Label || c.kind == ControlKind::PushButton || c.kind == ControlKind::CheckBox;
    if (!texted || plain(c.text).isEmpty() || !(c.rect.top() < r.bottom() && r.top() < c.rect.bottom())) continue;
    const int leftGap = r.left() - (c.rect.x() + c.rect.width());
    if (leftGap >= -2 && leftGap <= 20 && (!left || c.rect.left() > left->rect.left())) left = &c;
    const int rightGap = c.rect.left() - (r.x() + r.width());
    if (c.kind == ControlKind::Label && rightGap >= -2 && rightGap <= 10 && (!right || c.rect.left() < right->rect.left()))
      right = &c;
  }
  QStringList parts;
  if (left) parts << plain(left->text);
  if (right) parts << plain(right->text);
  return parts.join(QStringLiteral(", "));
}

void TieCaptionsToFields(const DialogLayout& dialog, BuiltDialog& built) {
  const std::size_t count = std::min(dialog.controls.size(), built.allWidgets.size());
  std::vector<bool> captioned(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    if (dialog.controls[i].kind != ControlKind::Label) continue;
    auto* caption = qobject_cast<QLabel*>(built.allWidgets[i]);
    const int field = CaptionedControl(dialog, i);
    if (!caption || field < 0 || static_cast<std::size_t>(field) >= count) continue;
    // A caption the program fills in later (an empty one in the template) names its
    // field then; one with a text of its own comes first.
    QWidget* fieldWidget = built.allWidgets[static_cast<std::size_t>(field)];
    if (captioned[static_cast<std::size_t>(field)] && dialog.controls[i].text.trimmed().isEmpty()) continue;
    caption->setBuddy(fieldWidget);
    captioned[static_cast<std::size_t>(field)] = true;
  }
  // A field with no caption of its own is named by the check box or button before it on
  // its line ("Хранить историю за последние", "дней"), else by the check box that heads its
  // block, else by the dialog itself (a dialog's one list or text).
  for (std::size_t i = 0; i < count; ++i) {
    if (captioned[i] || !TakesTypedValue(dialog.controls[i].kind) || !built.allWidgets[i]->accessibleName().isEmpty())
      continue;
    QString name = TextsBeside(dialog, dialog.controls[i]);
    for (std::size_t k = i; name.isEmpty() && k-- > 0;)
      if (dialog.controls[k].kind == ControlKind::CheckBox || dialog.controls[k].kind == ControlKind::GroupBox)
        name = QString(dialog.controls[k].text).remove(QLatin1Char('&')).trimmed();
    if (name.isEmpty()) name = dialog.caption;
    built.allWidgets[i]->setAccessibleName(name);
  }
  // A list one can type into: its edit is named as the list.
  for (std::size_t i = 0; i < count; ++i) {
    auto* box = qobject_cast<QComboBox*>(built.allWidgets[i]);
    if (!box || !box->lineEdit()) continue;
    QString name = box->accessibleName();
    for (std::size_t k = 0; name.isEmpty() && k < count; ++k)
      if (auto* caption = qobject_cast<QLabel*>(built.allWidgets[k]); caption && caption->buddy() == box)
        name = caption->text().remove(QLatin1Char('&'));
    box->lineEdit()->setAccessibleName(name);
  }
}

BuiltDialog BuildDialog(const DialogLayout& dialog, QWidget* parent, RefusalReporter report) {
  if (dialog.fontPointSize > 0) {
    QFont font = parent->font();
    font.setFamily(dialog.fontFamily);
    font.setPointSize(dialog.fontPointSize);
    parent->setFont(font);
  }
  BuiltDialog built;
  for (const ControlLayout& control : dialog.controls) {
    QWidget* widget = CreateControl(control, parent, report);
    widget->setProperty("controlId", control.id);
    built.allWidgets.push_back(widget);
    if (control.id != kStaticControlId) built.controls.emplace(control.id, widget);
    if (control.kind == ControlKind::Label || control.kind == ControlKind::GroupBox ||
        control.kind == ControlKind::Icon) {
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
  TieCaptionsToFields(dialog, built);
  RescaleDialog(dialog, built, parent);
  return built;
}

void RescaleDialog(const DialogLayout& dialog, BuiltDialog& built, QWidget* parent, int grid) {
  const auto snapped = [grid](const QRect& rect) {
    const int left = SnapToGrid(rect.left(), grid);
    const int top = SnapToGrid(rect.top(), grid);
    return QRect(left, top, SnapToGrid(rect.x() + rect.width(), grid) - left,
                 SnapToGrid(rect.y() + rect.height(), grid) - top);
  };
  built.units = DialogBaseUnitsOf(parent->font());
  const QSize size = DialogUnitsToPixels(dialog.size, built.units);
  built.pixelSize = QSize(SnapToGrid(size.width(), grid), SnapToGrid(size.height(), grid));
  for (std::size_t i = 0; i < built.allWidgets.size() && i < dialog.controls.size(); ++i) {
    const QRect rect = DialogUnitsToPixels(dialog.controls[i].rect, built.units);
    // Only what draws a frame; texts keep every pixel of their room.
    const ControlKind kind = dialog.controls[i].kind;
    const bool framed = kind != ControlKind::Label && kind != ControlKind::CheckBox && kind != ControlKind::Icon;
    built.allWidgets[i]->setGeometry(framed ? snapped(rect) : rect);
  }
}

void SetInputLimit(QWidget* control, int maxLength) {
  if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit()) control = box->lineEdit();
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

namespace {

// A button's text as it is drawn: the «&» of its access letter is not ("&&" draws one).
QString ShownButtonText(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

}  // namespace

bool TextFitsControl(const QWidget* control) {
  const QFontMetrics metrics(control->font());
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 100000),
                                              static_cast<int>(label->alignment()) | Qt::TextWordWrap, label->text());
    return needed.width() <= label->width() && needed.height() <= label->height();
  }
  if (const auto* list = qobject_cast<const QComboBox*>(control)) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    int widest = 0;
    for (int i = 0; i < list->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(list->itemText(i)));
    return widest <= field.width() && metrics.height() <= field.height() + 2;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
    // Room for the frame or the check mark beside the text.
    const int decoration = qobject_cast<const QCheckBox*>(button) ? metrics.height() + 4 : 6;
    return metrics.horizontalAdvance(ShownButtonText(button->text())) + decoration <= button->width() &&
           metrics.height() <= button->height();
  }
  return true;
}

void SetControlIcon(QWidget* control, const QIcon& icon) {
  auto* picture = qobject_cast<QLabel*>(control);
  if (!picture || !picture->property(kIconControlProperty).toBool()) return;
  const int room = std::min(picture->width(), picture->height());
  QSize chosen;
  for (const QSize& size : icon.availableSizes())
    if (size.width() <= room && size.height() <= room && size.width() > chosen.width()) chosen = size;
  if (chosen.isEmpty()) chosen = QSize(room, room);
  picture->setPixmap(icon.pixmap(chosen, picture->devicePixelRatioF()));
}

namespace {

double RelativeLuminance(const QColor& colour) {
  const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

QColor ReadOnlyBackground(const QPalette& palette) {
  // The window's colour, where a theme makes it close to the fields' own (a light grey
  // against white) moved on towards the text until the two tell apart at a glance.
  constexpr double kDistinct = 1.3;
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  const QColor text = palette.color(QPalette::Active, QPalette::Text);
  QColor shade = palette.color(QPalette::Active, QPalette::Window);
  const bool lightFields = RelativeLuminance(base) > RelativeLuminance(text);
  for (int step = 0; step < 40 && ContrastRatio(shade, base) < kDistinct; ++step) {
    // Away from the fields' colour: darker under a light theme, lighter under a dark one.
    const double f = lightFields ? 0.97 : 1.0;
    shade = lightFields ? QColor::fromRgbF(static_cast<float>(shade.redF() * f), static_cast<float>(shade.greenF() * f),
                                           static_cast<float>(shade.blueF() * f))
                        : QColor::fromRgbF(static_cast<float>(shade.redF() + (text.redF() - shade.redF()) * 0.03),
                                           static_cast<float>(shade.greenF() + (text.greenF() - shade.greenF()) * 0.03),
                                           static_cast<float>(shade.blueF() + (text.blueF() - shade.blueF()) * 0.03));
  }
  return shade;
}

void SetEditReadOnly(QWidget* control, bool readOnly) {
  auto* line = qobject_cast<QLineEdit*>(control);
  auto* multi = qobject_cast<QPlainTextEdit*>(control);
  if (!line && !multi) return;
  if (line) line->setReadOnly(readOnly);
  if (multi) multi->setReadOnly(readOnly);
  QPalette palette = control->palette();
  const QPalette standard = control->parentWidget() ? control->parentWidget()->palette() : QPalette();
  palette.setColor(QPalette::Base, readOnly ? ReadOnlyBackground(standard) : standard.color(QPalette::Base));
  control->setPalette(palette);
}
