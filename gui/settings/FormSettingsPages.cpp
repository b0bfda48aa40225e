#include "gui/settings/FormSettingsPages.h"

#include "forms/AutoFill.h"
#include "core/CodePage.h"
#include "core/FormIdentity.h"

namespace {

constexpr int kMaxDaysAhead = 30;
constexpr int kMaxVatRate = 100;
// A correspondent account has 20 digits.
constexpr int kAccountLength = 20;

constexpr std::string_view kAutoFillCaption = "Автозаполнение"_w;
constexpr std::string_view kVocabulariesCaption = "Справочники"_w;

constexpr SettingRow kPaymentOrderAutoRows[] = {
    CheckBoxSetting(1003, "SetNumAuto", 1),
    NumberSetting(1004, "StartNo", 1),
    CheckBoxSetting(1005, "SetDateAuto", 1),
    NumberSetting(1006, "DaysPlus", 0, 0, kMaxDaysAhead),
    CheckBoxSetting(1007, "SetSrokAuto", 0),
    NumberSetting(1008, "SrokPlus", 0, 0, kMaxDaysAhead),
    CheckBoxSetting(1011, "SetNds", 1),
    VatRateSetting(1012, "Nds", "22", kMaxVatRate),
};

constexpr SettingRow kPaymentRequestAutoRows[] = {
    CheckBoxSetting(1003, "SetNumAuto", 1),
    NumberSetting(1004, "StartNo", 1),
    CheckBoxSetting(1005, "SetDateAuto", 1),
    NumberSetting(1006, "DaysPlus", 0, 0, kMaxDaysAhead),
    CheckBoxSetting(1011, "SetNds", 1),
    VatRateSetting(1012, "Nds", "22", kMaxVatRate),
};

// What the payment order keeps in the counterparty book. Our own organisation, the payer of new
// orders, is kept behind OwnRequisites (forms/AutoFill.h) and edited in «Ваша организация».
constexpr SettingRow kPaymentOrderVocabularyRows[] = {
    CheckBoxSetting(1013, "SavePlt", 1),
    CheckBoxSetting(1015, "SavePltBank", 1),
    // What the form itself does when the key is absent: the page must not write 0 unasked.
    CheckBoxSetting(1016, "SavePolu", 1),
    CheckBoxSetting(1014, "SavePoluBank", 0),
};

// The recipient and the recipient's bank.
constexpr SettingRow kPaymentRequestVocabularyRows[] = {
    CheckBoxSetting(1013, "SavePlt", 1),
    CheckBoxSetting(1015, "SavePltBank", 0),
    CheckBoxSetting(1016, "SavePolu", 1),
    CheckBoxSetting(1014, "SavePoluBank", 1),
    CheckBoxSetting(1023, "SetPoluAuto", 0),
    TextSetting(1028, "PoluInn"),
    TextSetting(1030, "PoluAcc"),
    TextSetting(1031, "PoluName"),
    CheckBoxSetting(1024, "SetBankAuto", 0),
    TextSetting(1032, "BankBik"),
    TextSetting(1033, "BankAcc", kAccountLength),
    TextSetting(1034, "BankName"),
};

}  // namespace

const SettingsPageTable OrderAutoFillPage::kTable{140, kAutoFillCaption, kPaymentOrderId, kPaymentOrderAutoRows};
const SettingsPageTable OrderVocabulariesPage::kTable{141, kVocabulariesCaption, kPaymentOrderId, kPaymentOrderVocabularyRows};
const SettingsPageTable RequestAutoFillPage::kTable{142, kAutoFillCaption, kPaymentRequestId, kPaymentRequestAutoRows};
const SettingsPageTable RequestVocabulariesPage::kTable{143, kVocabulariesCaption, kPaymentRequestId,
                                             kPaymentRequestVocabularyRows};

OrderAutoFillPage::OrderAutoFillPage(ApplicationProfile& profile, QWidget* parent) : SettingsPage(kTable, profile, parent) {}
OrderVocabulariesPage::OrderVocabulariesPage(ApplicationProfile& profile, QWidget* parent) : SettingsPage(kTable, profile, parent) {}
RequestAutoFillPage::RequestAutoFillPage(ApplicationProfile& profile, QWidget* parent) : SettingsPage(kTable, profile, parent) {}
RequestVocabulariesPage::RequestVocabulariesPage(ApplicationProfile& profile, QWidget* parent) : SettingsPage(kTable, profile, parent) {}
