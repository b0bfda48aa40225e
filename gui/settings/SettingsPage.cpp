#include "gui/settings/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolTip>

#include <charconv>

#include "core/CodePage.h"
#include "core/PaymentRules.h"
#include "qt/QtText.h"
#include "core/Settings.h"

// The templates of the settings pages are compiled into this library.
static void InitSettingsDialogResources() { Q_INIT_RESOURCE(vyr_settings_dialogs); }

namespace {

// An input refused as it is typed shows its reason beside the control.
RefusalReporter TooltipReporter(QWidget* page) {
  return [page](const QString& message) {
    QWidget* at = page->focusWidget() ? page->focusWidget() : page;
    QToolTip::showText(at->mapToGlobal(QPoint(0, at->height())), message, at);
  };
}

QString ControlText(const QWidget* control) {
  if (const auto* box = qobject_cast<const QComboBox*>(control)) return box->currentText();
  if (const auto* line = qobject_cast<const QLineEdit*>(control)) return line->text();
  if (const auto* multi = qobject_cast<const QPlainTextEdit*>(control)) return multi->toPlainText();
  return {};
}

void SetControlText(QWidget* control, const QString& text) {
  if (auto* box = qobject_cast<QComboBox*>(control)) {
    box->setCurrentIndex(box->findText(text));
    if (box->isEditable()) box->setEditText(text);
  } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
    line->setText(text);
    line->setCursorPosition(0);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) {
    multi->setPlainText(text);
  }
}

// A whole unsigned decimal number (blanks around it allowed), or nullopt.
std::optional<long long> ParseUnsigned(const QString& text) {
  const QByteArray digits = text.trimmed().toLatin1();
  if (digits.isEmpty()) return std::nullopt;
  long long value = 0;
  const char* end = digits.constData() + digits.size();
  const auto [stop, error] = std::from_chars(digits.constData(), end, value);
  if (error == std::errc::result_out_of_range) return LLONG_MAX;
  if (error != std::errc() || stop != end || digits.front() == '-' || digits.front() == '+') return std::nullopt;
  return value;
}

}  // namespace

QString NumberRangeMessage(int minimum, int maximum) {
  return QStringLiteral("Введите число от %1 до %2").arg(minimum).arg(maximum);
}

QString TextLengthMessage(int maxLength) {
  return QStringLiteral("Введите не более %1").arg(CountedText(static_cast<std::uint64_t>(std::max(maxLength, 0)), kCharactersAfterComparison));
}

SettingsPage::SettingsPage(const SettingsPageTable& table, ApplicationProfile& profile, QWidget* parent)
    : QWidget(parent), table_(table), profile_(profile) {
  InitSettingsDialogResources();
  values_.reserve(table_.rows.size());
  for (const SettingRow& row : table_.rows) {
    SettingValue value;
    if (row.kind == SettingKind::Text || row.kind == SettingKind::VatRate)
      value.text = profile_.ReadString(table_.section, row.key, row.defaultText);
    else
      value.number = profile_.ReadInt(table_.section, row.key, row.defaultNumber);
    values_.push_back(std::move(value));
  }

  setWindowTitle(Caption());
  const auto loaded = LoadDialogLayout(table_.templateId);
  if (!loaded.dialog) return;  // a broken build: the page shows nothing and writes back what it read
  template_ = *loaded.dialog;
  built_ = BuildDialog(*template_, this, TooltipReporter(this));
  setMinimumSize(built_.pixelSize);
  for (const SettingRow& row : table_.rows) {
    if (row.kind == SettingKind::Text && row.maxLength > 0) SetInputLimit(Control(row.controlId), row.maxLength);
    if (auto* box = qobject_cast<QComboBox*>(Control(row.controlId)); box && row.kind == SettingKind::VatRate) {
      box->clear();
      for (std::string_view rate : VatRates()) box->addItem(ToQString(rate));
    }
  }
  ShowInControls();
}

QString SettingsPage::Caption() const { return ToQString(table_.caption); }

const SettingValue* SettingsPage::Value(std::string_view key) const {
  for (std::size_t i = 0; i < table_.rows.size(); ++i)
    if (table_.rows[i].key == key) return &values_[i];
  return nullptr;
}

void SettingsPage::ShowInControls() {
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    const SettingRow& row = table_.rows[i];
    QWidget* control = Control(row.controlId);
    switch (row.kind) {
      case SettingKind::CheckBox:
        if (auto* box = qobject_cast<QCheckBox*>(control)) box->setChecked(values_[i].number != 0);
        break;
      case SettingKind::UnsignedNumber:
        SetControlText(control, QString::number(values_[i].number));
        break;
      case SettingKind::Text:
      case SettingKind::VatRate:
        SetControlText(control, LineBreaksForWidget(ToQString(values_[i].text)));
        break;
    }
  }
}

std::optional<SettingRefusal> SettingsPage::TakeFromControls() {
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    const SettingRow& row = table_.rows[i];
    QWidget* control = Control(row.controlId);
    if (control == nullptr) continue;  // the template lacks it: the value read stays
    switch (row.kind) {
      case SettingKind::CheckBox:
        if (auto* box = qobject_cast<QCheckBox*>(control)) values_[i].number = box->isChecked() ? 1 : 0;
        break;
      case SettingKind::UnsignedNumber: {
        const auto number = ParseUnsigned(ControlText(control));
        if (!number || *number < row.minimum || *number > row.maximum)
          return SettingRefusal{control, NumberRangeMessage(row.minimum, row.maximum)};
        values_[i].number = static_cast<int>(*number);
        break;
      }
      case SettingKind::Text: {
        const QString shown = LineBreaksForStore(ControlText(control));
        const auto text = ToCp1251(shown);
        if (!text) {
          const QString character = FirstUnholdableCharacter(shown).value_or(QString());
          return SettingRefusal{
              control, QStringLiteral("Знак «%1» нельзя сохранить в кодировке Windows-1251").arg(character)};
        }
        if (row.maxLength > 0 && text->size() > static_cast<std::size_t>(row.maxLength))
          return SettingRefusal{control, TextLengthMessage(row.maxLength)};
        values_[i].text = *text;
        break;
      }
      case SettingKind::VatRate: {
        const QString shown = ControlText(control).trimmed();
        if (const auto text = ToCp1251(shown); text && IsVatFree(*text)) {
          values_[i].text = std::string(VatFreeRate());
          break;
        }
        const auto number = ParseUnsigned(shown);
        if (!number || *number < row.minimum || *number > row.maximum)
          return SettingRefusal{control, QStringLiteral("Выберите ставку НДС из списка или введите число от %1 до %2")
                                             .arg(row.minimum)
                                             .arg(row.maximum)};
        values_[i].text = std::to_string(*number);
        break;
      }
    }
  }
  return std::nullopt;
}

bool SettingsPage::WriteSettings() {
  bool allWritten = true;
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    const SettingRow& row = table_.rows[i];
    const bool written = row.kind == SettingKind::Text || row.kind == SettingKind::VatRate
                             ? profile_.WriteString(table_.section, row.key, values_[i].text)
                             : profile_.WriteInt(table_.section, row.key, values_[i].number);
    allWritten = written && allWritten;
  }
  return allWritten;
}

std::optional<SettingRefusal> SettingsPage::Confirm() {
  if (auto refusal = TakeFromControls()) return refusal;
  WriteSettings();
  return std::nullopt;
}

void SettingsPage::showEvent(QShowEvent* event) {
  shown_ = true;
  QWidget::showEvent(event);
}
