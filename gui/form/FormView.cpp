#include "gui/form/FormView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextCursor>

#include <algorithm>
#include <optional>
#include <set>
#include <cmath>

#include "forms/AutoFill.h"
#include "forms/DocumentPrinting.h"
#include "forms/FieldControls.h"
#include "forms/PaymentFieldTables.h"
#include "gui/form/EntryValidator.h"
#include "gui/form/MultiLineEdit.h"
#include "gui/form/FormHost.h"
#include "forms/FormZoom.h"
#include "core/RequisiteChecks.h"
#include "core/SumLimit.h"
#include "qt/QtText.h"

namespace {

// The document's number, in both forms.
constexpr std::string_view kNumberCode = "NDOC";

// A control's text as the widget shows it; multi-line edits give "\n" breaks.
std::optional<QString> WidgetText(const QWidget* widget) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (const auto* multi = qobject_cast<const QPlainTextEdit*>(widget)) return multi->toPlainText();
  if (const auto* list = qobject_cast<const QComboBox*>(widget)) return list->currentText();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  return std::nullopt;
}

bool IsEditControl(const QWidget* widget) {
  if (const auto* box = qobject_cast<const QComboBox*>(widget)) return box->isEditable();
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// A control Tab stops at: shown, enabled, and not read-only (KeepReadOnlyOutOfTabChain).
bool TakesTabFocus(const QWidget* widget) {
  return widget->isEnabled() && !widget->isHidden() && (widget->focusPolicy() & Qt::TabFocus);
}

// The edit of an editable list stands for the list.
QWidget* OwningControl(QWidget* widget) {
  if (auto* box = widget ? qobject_cast<QComboBox*>(widget->parentWidget()) : nullptr; box && box->lineEdit() == widget)
    return box;
  return widget;
}

// The items of a drop-down list in Windows-1251.
std::vector<std::string> ListItems(const QComboBox* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(ToCp1251(list->itemText(i)).value_or(std::string()));
  return items;
}

void SelectMatchingItem(QComboBox* list, std::string_view value) {
  const std::vector<std::string> items = ListItems(list);
  const auto index = MatchChoiceItem(items, value);
  list->setCurrentIndex(index ? static_cast<int>(*index) : -1);
}

std::string SelectedItem(const QComboBox* list) {
  if (list->currentIndex() < 0) return {};
  return ToCp1251(list->itemText(list->currentIndex())).value_or(std::string());
}

}  // namespace

FormView::FormView(int templateId, FormHost* host, QWidget* parent) : QWidget(parent), host_(host) {
  DialogLayoutResult loaded = LoadDialogLayout(templateId);
  if (!loaded.dialog) {
    qWarning("dialog template %d: %s", templateId, qPrintable(loaded.error));
    return;
  }
  template_ = std::move(*loaded.dialog);
  built_ = BuildDialog(template_, this, [this](const QString& message) { ReportStatus(message); });
  for (const auto& [id, widget] : built_.controls) WireControl(widget, id);
  for (QWidget* control : built_.tabOrder) KeepReadOnlyOutOfTabChain(control);
  unzoomedPixelSize_ = QFontInfo(font()).pixelSize();
  setMinimumSize(built_.pixelSize);
}

FormView::~FormView() {
  // Children outlive this part of the object: their focus events must not reach it.
  for (const auto& entry : built_.controls) {
    entry.second->removeEventFilter(this);
    if (auto* box = qobject_cast<QComboBox*>(entry.second); box && box->lineEdit()) box->lineEdit()->removeEventFilter(this);
  }
}

void FormView::WireControl(QWidget* widget, int controlId) {
  widget->installEventFilter(this);
  // What the user changes; UpdateFields(false) decides for itself whether it changed anything.
  const auto markModified = [this] {
    if (!writingControls_) SetModified(true);
  };
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    connect(edit, &QLineEdit::textChanged, this, markModified);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    connect(multi, &QPlainTextEdit::textChanged, this, markModified);
  } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
    if (list->isEditable()) {
      connect(list, &QComboBox::currentTextChanged, this, markModified);
      list->lineEdit()->installEventFilter(this);
    } else
      connect(list, &QComboBox::currentIndexChanged, this, markModified);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (qobject_cast<QCheckBox*>(button)) connect(button, &QAbstractButton::toggled, this, markModified);
    connect(button, &QAbstractButton::clicked, this, [this, controlId] { OnButtonPressed(controlId); });
  }
}

// --- registry ---------------------------------------------------------------------

void FormView::SetFormTitle(std::string_view title) { title_ = title; }
void FormView::SetFormIdText(std::string_view formId) { formId_ = formId; }
void FormView::SetPrintLayoutPath(std::filesystem::path path) { printLayoutPath_ = std::move(path); }

void FormView::RegisterFields(std::span<const FieldDescriptor> fields) {
  const std::size_t count = std::min(fields.size(), kMaxRegisteredFields);
  fields_.assign(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count));
  fieldCount_ = static_cast<int>(fields_.size());
  ApplyInputLimits();
  NameFieldControls();
}

// A field without a caption in the table (the VAT rate) by the texts beside it.
QString FormView::CaptionBeside(int controlId) const {
  const ControlLayout* control = template_.FindControl(controlId);
  return control ? TextsBeside(template_, *control) : QString();
}

// Each control of a field carries the field's caption and number as its accessible name
// ("ИНН плательщика, поле 60"; the parts of a date or a sum named after the part), and as
// its description what the field takes: digits only, its vocabulary.
void FormView::NameFieldControls() {
  std::set<int> named;
  for (const FieldDescriptor& field : fields_) {
    const int number = OfficialFieldNumber(field.code);
    QString name = field.caption.empty() ? CaptionBeside(field.control) : ToQString(field.caption);
    if (number > 0) name += QStringLiteral(", поле %1").arg(number);
    const auto nameOne = [&](int controlId, const QString& part) {
      QWidget* control = controlId != 0 ? Control(controlId) : nullptr;
      if (!control || !named.insert(controlId).second) return;
      control->setAccessibleName(part.isEmpty() ? name : name + QStringLiteral(": ") + part);
      QStringList takes;
      QWidget* edit = control;
      // A list one can type into: its edit carries the name too.
      if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit()) {
        edit = box->lineEdit();
        edit->setAccessibleName(control->accessibleName());
      }
      std::optional<InputRule> rule;
      if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        if (auto* validator = qobject_cast<const EntryValidator*>(line->validator())) rule = validator->Rule();
      } else if (auto* multi = dynamic_cast<MultiLineEdit*>(edit)) {
        rule = multi->Rule();
      }
      if (rule && rule->digitsOnly) takes << QStringLiteral("только цифры");
      if (!field.vocabulary.empty()) takes << QStringLiteral("справочник «%1»").arg(ToQString(field.vocabulary));
      control->setAccessibleDescription(takes.join(QStringLiteral("; ")));
    };
    switch (field.kind) {
      case FieldKind::Date:
      case FieldKind::PackedDate:
        nameOne(field.control, QStringLiteral("день"));
        nameOne(field.secondControl, QStringLiteral("месяц"));
        nameOne(field.thirdControl, QStringLiteral("год"));
        break;
      case FieldKind::Amount:
        nameOne(field.control, QStringLiteral("рубли"));
        nameOne(field.secondControl, QStringLiteral("копейки"));
        break;
      default:
        nameOne(field.control, QString());
        break;
    }
  }
}

// What a control can take is what UpdateFields(true) keeps of it, so nothing typed is
// cut off unseen.
void FormView::ApplyInputLimits() {
  const auto limit = [this](int controlId, std::size_t length) {
    if (controlId != 0) SetInputLimit(Control(controlId), static_cast<int>(length));
  };
  for (const FieldDescriptor& field : fields_) {
    switch (field.kind) {
      case FieldKind::Text:
        if (!(field.flags & kFieldStoresPart)) limit(field.control, kTextReadLimit);
        break;
      case FieldKind::Amount:
        // The rubles of the largest sum; what a document holds beyond is the check's to name.
        limit(field.control, kLargestSumRubleDigits);
        limit(field.secondControl, kAmountPartReadLimit);
        break;
      case FieldKind::Date:
      case FieldKind::PackedDate:
        limit(field.control, kDayReadLimit);
        limit(field.thirdControl, kYearReadLimit);
        break;
      default:
        break;
    }
  }
}

std::string FormView::GetFormTitle() const { return title_; }
std::string FormView::GetFormId() const { return formId_; }
int FormView::GetFieldCount() const { return fieldCount_; }

const FieldDescriptor* FormView::FindField(std::string_view code) const {
  for (const FieldDescriptor& field : fields_)
    if (field.code == code) return &field;
  return nullptr;
}

std::string FormView::GetFieldVocabulary(std::string_view code) const {
  const FieldDescriptor* field = FindField(code);
  return field ? field->vocabulary : std::string();
}

std::string FormView::GetFieldCodeByControl(int controlId) const {
  if (controlId == 0 || controlId == kStaticControlId) return {};
  for (const FieldDescriptor& field : fields_) {
    if (field.control == controlId || field.secondControl == controlId || field.thirdControl == controlId ||
        field.fourthControl == controlId)
      return field.code;
  }
  return {};
}

std::string FormView::GetCurrentField() const { return currentField_; }
int FormView::GetCurrentControl() const { return currentControl_; }

// --- store ------------------------------------------------------------------------

void FormView::GetFieldMap(FieldMap& map) const { MergeFieldMap(map, store_); }
void FormView::SetFieldMap(const FieldMap& map) { MergeFieldMap(store_, map); }

bool FormView::UpdateFields(bool save) {
  if (!save) {
    // A control may move between two states that read as the same value (a month list with
    // no item chosen comes to its empty item): that changes nothing in the document. Only a
    // field that reads otherwise afterwards does, as when a vocabulary value is put in.
    std::vector<std::optional<std::string>> before;
    before.reserve(fields_.size());
    for (const FieldDescriptor& field : fields_) before.push_back(ShownValue(field));
    {
      const QScopedValueRollback writing(writingControls_, true);
      for (const FieldDescriptor& field : fields_) WriteField(field, FieldValue(store_, field.code));
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (ShownValue(fields_[i]) != before[i]) {
        SetModified(true);
        break;
      }
    }
    return true;
  }
  const FieldDescriptor* unread = nullptr;
  for (const FieldDescriptor& field : fields_) {
    std::optional<std::string> value = ShownValue(field);
    if (value) store_.insert_or_assign(field.code, std::move(*value));
    else if (!unread) unread = &field;
  }
  if (unread)
    ReportStatus(QStringLiteral("Поле «%1» содержит знаки, которые нельзя сохранить; прежнее значение оставлено")
                     .arg(ToQString(unread->caption.empty() ? unread->code : unread->caption)));
  return unread == nullptr;
}

// None when a control holds a text the store cannot keep.
std::optional<std::string> FormView::ShownValue(const FieldDescriptor& field) const {
  const auto text = [this](int controlId) -> std::optional<std::string> {
    const QWidget* widget = Control(controlId);
    if (!widget) return std::string();
    const std::optional<QString> shown = WidgetText(widget);
    if (!shown) return std::string();
    const bool multiLine = qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
    return ToCp1251(multiLine ? LineBreaksForStore(*shown) : *shown);
  };
  const auto list = [this](int controlId) { return qobject_cast<QComboBox*>(Control(controlId)); };
  const auto check = [this](int controlId) { return qobject_cast<QAbstractButton*>(Control(controlId)); };

  std::string value;
  switch (field.kind) {
    case FieldKind::Text: {
      const auto shown = text(field.control);
      if (!shown) return std::nullopt;
      value = TextFromControl(field, *shown);
      break;
    }
    case FieldKind::Choice: {
      const QComboBox* box = list(field.control);
      value = ChoiceFromControl(box ? SelectedItem(box) : std::string());
      break;
    }
    case FieldKind::Amount: {
      const auto rubles = text(field.control), kopecks = text(field.secondControl);
      if (!rubles || !kopecks) return std::nullopt;
      value = AmountFromControls(*rubles, *kopecks);
      break;
    }
    case FieldKind::Flag: {
      const QAbstractButton* box = check(field.control);
      value = FlagFromCheck(box && box->isChecked());
      break;
    }
    case FieldKind::Mark: {
      const QAbstractButton* box = check(field.control);
      value = MarkFromCheck(box && box->isChecked());
      break;
    }
    case FieldKind::Date:
    case FieldKind::PackedDate: {
      const auto day = text(field.control), year = text(field.thirdControl);
      if (!day || !year) return std::nullopt;
      const QComboBox* month = list(field.secondControl);
      value = DateFromControls(*day, month ? SelectedItem(month) : std::string(), *year,
                               field.kind == FieldKind::PackedDate);
      break;
    }
  }
  return value;
}

void FormView::WriteField(const FieldDescriptor& field, const std::string& value) {
  if (field.flags & kFieldNotShown) return;
  const auto check = [this](int controlId) { return qobject_cast<QAbstractButton*>(Control(controlId)); };
  switch (field.kind) {
    case FieldKind::Text:
      SetControlText(field.control, value);
      break;
    case FieldKind::Choice:
      if (auto* box = qobject_cast<QComboBox*>(Control(field.control))) SelectMatchingItem(box, value);
      break;
    case FieldKind::Amount: {
      const AmountControlTexts parts = AmountToControls(value);
      SetControlText(field.control, parts.rubles);
      SetControlText(field.secondControl, parts.kopecks);
      break;
    }
    case FieldKind::Flag:
      if (auto* box = check(field.control)) box->setChecked(FlagTicked(value));
      break;
    case FieldKind::Mark:
      if (auto* box = check(field.control)) box->setChecked(MarkTicked(value));
      break;
    case FieldKind::Date:
    case FieldKind::PackedDate: {
      const std::optional<DateParts> parts = DateToControls(value, field.kind == FieldKind::PackedDate);
      if (!parts) break;
      SetControlText(field.control, parts->day);
      if (auto* month = qobject_cast<QComboBox*>(Control(field.secondControl))) SelectMatchingItem(month, parts->month);
      SetControlText(field.thirdControl, parts->year);
      break;
    }
  }
}

void FormView::NewDocument() {
  newDocumentValues_.clear();
  for (const FieldDescriptor& field : fields_) newDocumentValues_.insert_or_assign(field.code, std::string());
  ApplyAutoFill();
  givenNumber_ = FieldValue(newDocumentValues_, kNumberCode);
  SetFieldMap(newDocumentValues_);
  UpdateFields(false);
}

void FormView::TakeGivenNumber() {
  const std::string number = std::move(givenNumber_);
  givenNumber_.clear();
  if (number.empty() || !host_ || FieldValue(store_, kNumberCode) != number) return;
  TakeDocumentNumber(formId_, host_->Profile(), number);
}

// --- operations the derived forms give meaning to -----------------------------------

void FormView::ApplyAutoFill() {}
bool FormView::CheckDocument(ErrorList&) { return true; }
bool FormView::UpdateTaxFields() { return true; }
bool FormView::CollectRequisites(RequisiteRecords&) { return true; }

void FormView::EditFormSettings() {
  if (host_) host_->EditFormSettings(*this);
}

bool FormView::PrintDocument(PrintTarget* printer, std::optional<int> copies) {
  if (printLayoutPath_.empty()) return false;
  FormPrintingLibrary* library = host_ ? host_->PrintingLibrary() : nullptr;
  if (!library) return false;
  UpdateFields(true);
  const ApplicationProfile& profile = host_->Profile();
  return PrintFormDocument(*library, printLayoutPath_, store_, GetFormTitle(), copies.value_or(ConfiguredCopies(profile)),
                           PaymentQrPrinted(profile), printer);
}

// --- controls ---------------------------------------------------------------------

QWidget* FormView::Control(int controlId) const { return built_.Control(controlId); }

std::string FormView::ControlText(int controlId) const {
  const QWidget* widget = Control(controlId);
  const std::optional<QString> shown = widget ? WidgetText(widget) : std::nullopt;
  if (!shown) return {};
  const bool multiLine = qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
  return ToCp1251(multiLine ? LineBreaksForStore(*shown) : *shown).value_or(std::string());
}

void FormView::SetControlText(int controlId, std::string_view cp1251) {
  QWidget* widget = Control(controlId);
  if (!widget) return;
  const QString text = ToQString(cp1251);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(text);
  } else if (auto* box = qobject_cast<QComboBox*>(widget); box && box->isEditable()) {
    if (box->currentText() != text) box->setEditText(text);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    // Like a line edit, an unchanged text is left alone: writing the fields back after a
    // check or a print must not mark the document changed.
    const QString shown = LineBreaksForWidget(text);
    if (multi->toPlainText() != shown) multi->setPlainText(shown);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  }
}

void FormView::SetControlItems(int controlId, std::span<const std::string_view> items) {
  auto* box = qobject_cast<QComboBox*>(Control(controlId));
  if (!box) return;
  const QSignalBlocker quiet(box);
  const QString shown = box->currentText();
  box->clear();
  for (std::string_view item : items) box->addItem(ToQString(item));
  box->setMaxVisibleItems(static_cast<int>(items.size()));
  if (box->isEditable()) {
    box->setCurrentIndex(-1);
    box->setEditText(shown);
  }
}

void FormView::SetControlReadOnly(int controlId, bool readOnly) {
  SetEditReadOnly(Control(controlId), readOnly);
  KeepReadOnlyOutOfTabChain(Control(controlId));
}

// Tab visits only what a user types into: a read-only field of the form (the sum in words,
// a locked block of requisites) is passed over, and a click still reaches it so that its
// text can be selected and copied. The template's own tab stops only.
void FormView::KeepReadOnlyOutOfTabChain(QWidget* control) {
  if (!control || std::find(built_.tabOrder.begin(), built_.tabOrder.end(), control) == built_.tabOrder.end()) return;
  bool readOnly = false;
  if (const auto* line = qobject_cast<const QLineEdit*>(control)) readOnly = line->isReadOnly();
  else if (const auto* multi = qobject_cast<const QPlainTextEdit*>(control)) readOnly = multi->isReadOnly();
  else return;
  control->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
}

void FormView::SetModified(bool modified) {
  if (modified) emit documentChanged();
  modified_ = modified;
}

void FormView::ReportStatus(const QString& message) const {
  if (host_) host_->ShowStatusMessage(message);
}

QSize FormView::sizeHint() const { return built_.pixelSize; }

void FormView::SetZoom(double zoom) {
  zoom = std::clamp(zoom, kSmallestFormZoom, kLargestFormZoom);
  if (built_.allWidgets.empty() || unzoomedPixelSize_ <= 0) return;
  zoom_ = zoom;
  zooming_ = true;
  setFont(FontAtZoom(zoom_));
  zooming_ = false;
  LayOutAtZoom();
}

QSize FormView::SizeAtZoom(double zoom) const {
  // Laid out from the zoomed font's own dialog units, as at any other font size.
  const QFont zoomed = FontAtZoom(std::clamp(zoom, kSmallestFormZoom, kLargestFormZoom));
  const int grid = LogicalPixelGrid(devicePixelRatioF());
  const QSize size = DialogUnitsToPixels(template_.size, DialogBaseUnitsOf(zoomed));
  return {SnapToGrid(size.width(), grid), SnapToGrid(size.height(), grid)};
}

double FormView::NextSmallerFontZoom(double zoom) const {
  if (unzoomedPixelSize_ <= 0) return kSmallestFormZoom;
  const long pixels = std::lround(unzoomedPixelSize_ * zoom);
  return std::max(kSmallestFormZoom, (pixels - 1) / unzoomedPixelSize_);
}

double FormView::NextLargerFontZoom(double zoom) const {
  if (unzoomedPixelSize_ <= 0) return kLargestFormZoom;
  const long pixels = std::lround(unzoomedPixelSize_ * zoom);
  return std::min(kLargestFormZoom, (pixels + 1) / unzoomedPixelSize_);
}

bool FormView::ShowsEveryTextWhole() const {
  return std::all_of(built_.allWidgets.begin(), built_.allWidgets.end(), [](const QWidget* control) { return TextFitsControl(control); });
}

// Whole pixel sizes: the height of a line is then the font's height, so the labels laid
// out from it hold their line.
QFont FormView::FontAtZoom(double zoom) const {
  QFont zoomed = font();
  zoomed.setPixelSize(std::max(1, static_cast<int>(std::lround(unzoomedPixelSize_ * zoom))));
  return zoomed;
}

void FormView::LayOutAtZoom() {
  RescaleDialog(template_, built_, this, LogicalPixelGrid(devicePixelRatioF()));
  setMinimumSize(built_.pixelSize);
  resize(built_.pixelSize);
}

// --- focus ------------------------------------------------------------------------

void FormView::OnControlFocused(QWidget* widget, int controlId) {
  OnControlFocusGained(controlId);
  if (!IsEditControl(widget)) return;  // lists and buttons leave the current field as it is
  currentField_ = GetFieldCodeByControl(controlId);
  currentControl_ = controlId;
  if (host_) host_->ShowVocabulary(GetFieldVocabulary(currentField_));
}

void FormView::OnControlFocusGained(int) {}
void FormView::OnControlFocusLost(int) {}

void FormView::SetDecimalSeparatorTarget(int from, int to) { decimalTargets_[from] = to; }
void FormView::OnButtonPressed(int) {}

void FormView::InsertValue(std::string_view text) {
  if (currentField_.empty()) return;
  UpdateFields(true);
  SetFieldMap(FieldMap{{currentField_, std::string(text)}});
  UpdateFields(false);
  AdvanceFocus();
}

void FormView::AdvanceFocus() { FocusNextAfter(Control(currentControl_)); }

void FormView::FocusFirstFieldToFill() {
  QWidget* first = nullptr;
  for (QWidget* control : built_.tabOrder) {
    if (!TakesTabFocus(control)) continue;
    if (!first) first = control;
    const std::string code = GetFieldCodeByControl(control->property("controlId").toInt());
    if (IsRequiredField(code) && FieldValue(store_, code).empty()) {
      control->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  if (first) first->setFocus(Qt::OtherFocusReason);
}

void FormView::FocusNextAfter(QWidget* widget) {
  const std::vector<QWidget*>& order = built_.tabOrder;
  if (order.empty()) return;
  const auto found = std::find(order.begin(), order.end(), widget);
  const std::size_t start = found == order.end() ? order.size() - 1 : static_cast<std::size_t>(found - order.begin());
  for (std::size_t step = 1; step <= order.size(); ++step) {
    QWidget* next = order[(start + step) % order.size()];
    if (TakesTabFocus(next)) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

bool FormView::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = OwningControl(qobject_cast<QWidget*>(watched));
  const int controlId = widget ? widget->property("controlId").toInt() : 0;
  if (!widget || controlId == 0) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      // A context menu or a list's pop-up takes the focus for a moment; that is no visit.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) OnControlFocused(widget, controlId);
      break;
    case QEvent::FocusOut:
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) OnControlFocusLost(controlId);
      break;
    case QEvent::Wheel:
      // A list under the mouse while the form is scrolled keeps its selection; the wheel
      // changes it only once the list has the focus.
      if (qobject_cast<QComboBox*>(widget) && !widget->hasFocus()) {
        if (QWidget* outer = parentWidget()) QCoreApplication::sendEvent(outer, event);
        return true;
      }
      break;
    case QEvent::KeyPress: {
      // Enter in a single-line edit or a closed list moves on like Tab.
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
      if (enter && plain && (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget))) {
        FocusNextAfter(widget);
        return true;
      }
      // "1500,50": the separator ends the rubles and the kopecks follow.
      if (const auto target = decimalTargets_.find(controlId);
          target != decimalTargets_.end() && (key->text() == QLatin1String(",") || key->text() == QLatin1String("."))) {
        if (auto* kopecks = qobject_cast<QLineEdit*>(Control(target->second))) {
          kopecks->setFocus(Qt::TabFocusReason);
          kopecks->selectAll();
        }
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void FormView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange && !zooming_ && !built_.allWidgets.empty()) {
    // A new font from outside is the font at the current zoom.
    unzoomedPixelSize_ = QFontInfo(font()).pixelSize() / zoom_;
    LayOutAtZoom();
  }
  QWidget::changeEvent(event);
}
