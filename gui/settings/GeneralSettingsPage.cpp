#include "gui/settings/GeneralSettingsPage.h"

#include "core/CodePage.h"
#include "forms/DocumentPrinting.h"
#include "core/FormIdentity.h"

namespace {

// The check boxes do not enable or disable their edits: each value stands on its own.
constexpr SettingRow kGeneralRows[] = {
    NumberSetting(1027, kCopiesKey.data(), kDefaultCopies, 0, kMaxCopies),
    CheckBoxSetting(1009, "MultiCopy", 1),
    NumberSetting(1026, "HistoryDays", 30, 0, 10000),
    CheckBoxSetting(1025, "bSaveHistory", 1),
    CheckBoxSetting(1028, kPrintQrKey, 0),
};

}  // namespace

const SettingsPageTable GeneralSettingsPage::kTable{135, "Основные"_w, kCommonFormsSection, kGeneralRows};

GeneralSettingsPage::GeneralSettingsPage(ApplicationProfile& profile, QWidget* parent) : SettingsPage(kTable, profile, parent) {}
