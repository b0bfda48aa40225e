#include "gui/settings/GeneralSettingsPage.h"

#include <QLabel>
#include <QLineEdit>

#include "core/CodePage.h"
#include "core/CountsAndSums.h"
#include "forms/DocumentPrinting.h"
#include "core/FormIdentity.h"
#include "qt/QtText.h"

namespace {

// The check boxes do not enable or disable their edits: each value stands on its own.
constexpr SettingRow kGeneralRows[] = {
    NumberSetting(1027, kCopiesKey.data(), kDefaultCopies, 0, kMaxCopies),
    CheckBoxSetting(1009, "MultiCopy", 1),
    NumberSetting(1026, "HistoryDays", 30, 0, 10000),
    CheckBoxSetting(1025, "bSaveHistory", 1),
    CheckBoxSetting(1028, kPrintQrKey, 0),
};

// Each number's edit and the label after it that names its unit.
struct CountedUnit {
  int edit;
  int label;
  const PluralForms& noun;
};
const CountedUnit kCountedUnits[] = {{1027, 1030, kCopyNoun}, {1026, 1031, kDayNoun}};

}  // namespace

const SettingsPageTable GeneralSettingsPage::kTable{135, "Основные"_w, kCommonFormsSection, kGeneralRows};

GeneralSettingsPage::GeneralSettingsPage(ApplicationProfile& profile, QWidget* parent) : SettingsPage(kTable, profile, parent) {
  for (const CountedUnit& unit : kCountedUnits) {
    auto* edit = qobject_cast<QLineEdit*>(Control(unit.edit));
    auto* label = qobject_cast<QLabel*>(Control(unit.label));
    if (!edit || !label) continue;
    const auto follow = [label, &noun = unit.noun](const QString& text) {
      bool number = false;
      const qulonglong count = text.toULongLong(&number);
      // An edit being typed into may be empty for a moment: the unit stays as it was.
      if (number) label->setText(ToQString(PluralWord(count, noun)));
    };
    connect(edit, &QLineEdit::textChanged, label, follow);
    follow(edit->text());
  }
}
