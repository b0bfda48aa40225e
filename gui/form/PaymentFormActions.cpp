#include "gui/form/PaymentFormActions.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <string>
#include <variant>

#include "vocab/BankAccountChoice.h"
#include "vocab/BankDirectory.h"
#include "vocab/BankRestrictions.h"
#include "gui/form/FormView.h"
#include "qt/QtText.h"
#include "forms/PayeeBankName.h"
#include "forms/SumAndVat.h"

using namespace payment_controls;

namespace {

constexpr std::size_t kBicReadLimit = 254;

// Position in a CR LF text -> position in the widget's text, where each CR LF is "\n".
int WidgetPosition(std::string_view storeText, std::size_t position) {
  int pairs = 0;
  for (std::size_t i = 0; i < position && i + 1 < storeText.size(); ++i)
    if (storeText[i] == '\r' && storeText[i + 1] == '\n') ++pairs;
  return static_cast<int>(position) - pairs;
}

}  // namespace

void WriteSumInWords(FormView& form) {
  const SumWordsUpdate update = SumWordsOnLeave(form.ControlText(kSumRubles), form.ControlText(kSumKopecks));
  form.SetControlText(kSumWords, update.words);
  if (update.fillKopecksWithZeros) form.SetControlText(kSumKopecks, "00");
}

void PressVatButton(FormView& form) {
  const std::string purpose = form.ControlText(kPurpose);
  if (purpose.size() > kPurposeReadLimit) {
    // The phrase is worked out on the first characters only; writing it back would cut the rest.
    form.ReportStatus(
        QStringLiteral("Назначение платежа длиннее %1: фраза об НДС не добавлена").arg(CountedText(kPurposeReadLimit, kCharactersAfterComparison)));
    return;
  }
  const VatButtonResult result = ApplyVatPhrase(purpose, form.ControlText(kVatRate), form.ControlText(kSumRubles),
                                                form.ControlText(kSumKopecks));
  if (const auto* found = std::get_if<VatPhraseFound>(&result)) {
    auto* edit = qobject_cast<QPlainTextEdit*>(form.Control(kPurpose));
    if (!edit) return;
    edit->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(WidgetPosition(purpose, found->selectionStart));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
  } else if (const auto* added = std::get_if<VatPhraseAdded>(&result)) {
    form.SetControlText(kPurpose, added->purpose);
  }
}

namespace {

// The bank's name as the form takes it: a treasury office's in the Treasury's form (the
// holding unit of its ЕКС, «//», the office and place), any other as the directory gives it.
bool BankNameForForm(const BankDirectory& directory, std::string_view bic, std::string& text) {
  if (const auto office = directory.Find(bic)) {
    if (auto name = TreasuryOfficeBankName(*office, {}, [&directory](std::string_view bik) { return directory.Find(bik); })) {
      text = std::move(*name);
      return true;
    }
  }
  return directory.NameByBik(bic, text);
}

}  // namespace

void FillBankFromDirectory(FormView& form, const BankDirectory& directory, BankFillControls controls,
                           std::string_view previousBic) {
  const std::string bic = form.ControlText(controls.bic).substr(0, kBicReadLimit);
  if (bic.empty()) return;
  // A field still holding what the directory gave for the BIK typed over follows the new
  // bank; one typed by hand stays.
  const bool bankChanged = !previousBic.empty() && previousBic != bic;
  const auto replaceable = [&](int control, const auto& lookup) {
    const std::string shown = form.ControlText(control);
    if (shown.empty()) return true;
    std::string previous;
    return bankChanged && lookup(previousBic, previous) && previous == shown;
  };
  const auto account = [&directory](std::string_view bik, std::string& text) { return directory.AccountByBik(bik, text); };
  const auto name = [&directory](std::string_view bik, std::string& text) { return BankNameForForm(directory, bik, text); };
  std::string found;
  if (replaceable(controls.account, account) && account(bic, found)) form.SetControlText(controls.account, found);
  found.clear();
  if (replaceable(controls.name, name) && name(bic, found)) form.SetControlText(controls.name, found);
  // A second ЕКС of a treasury office and the bank's restrictions go to the status bar.
  if (const auto bank = directory.Find(bic)) {
    const std::string note = BankFillNote(*bank, form.ControlText(controls.account), TodayForDirectory());
    if (!note.empty()) form.ReportStatus(ToQString(note));
  }
}

void RememberBicOnEntry(FormView& form, int controlId, BicsOnEntry& bics) {
  if (controlId == kPayerBank.bic || controlId == kRecipientBank.bic) bics[controlId] = form.ControlText(controlId);
}

void FillBankOnLeave(FormView& form, const BankDirectory& directory, int controlId, const BicsOnEntry& bics) {
  for (const BankFillControls& bank : {kPayerBank, kRecipientBank}) {
    if (controlId != bank.bic) continue;
    const auto entry = bics.find(controlId);
    FillBankFromDirectory(form, directory, bank, entry == bics.end() ? std::string_view() : std::string_view(entry->second));
  }
}

void PressProtectionToggle(FormView& form, std::span<const int> controls, int& state) {
  for (const int control : controls) form.SetControlReadOnly(control, state != 0);
  state = state != 0 ? 0 : 1;
}
