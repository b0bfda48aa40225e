#include "forms/BankAccountChecks.h"

#include <algorithm>
#include <optional>

#include "core/AccountKey.h"
#include "vocab/BankRestrictions.h"
#include "core/DatesAndPeriods.h"
#include "core/CodePage.h"
#include "core/RequisiteChecks.h"
#include "forms/PayeeBankName.h"

namespace {

// One side of the document: its bank (BIK, correspondent account) and its client account.
struct PartySide {
  int bikNumber;          // official field numbers
  int correspondentNumber;
  int accountNumber;
  std::string_view bikCode;
  std::string_view correspondentCode;
  std::string_view accountCode;
  std::string_view bankName;   // «банка плательщика»
  std::string_view partyName;  // «Плательщика»
};

constexpr PartySide kSides[] = {
    {11, 12, 9, "BPLT_BIC", "BPLT_ACC", "PLAT_ACC", "банка плательщика"_w, "Плательщика"_w},
    {14, 15, 17, "BPOL_BIC", "BPOL_ACC", "POLU_ACC", "банка получателя"_w, "Получателя"_w},
};

// BikNamesBankOfRussiaUnit needs a text that passed this test: its substr(6, 3) throws when there
// are fewer than six characters. Three digits compare as text just as they do as numbers, so an
// ending 002 is below "050" and 225 is not.
bool IsBik(std::string_view text) { return text.size() == 9 && IsAllDigits(text); }

// Credit institutions' BIKs end in 050-999; lower endings are Bank of Russia units.
bool BikNamesBankOfRussiaUnit(std::string_view bik) { return bik.substr(6, 3) < "050"; }

// The prefix of a client account's key: the Bank of Russia unit that holds it when the
// directory lists it, otherwise by where the bank's accounts are held.
std::optional<std::string> ClientAccountPrefix(std::string_view bik, std::string_view account,
                                               const std::optional<BankRecord>& bank) {
  if (IsHeldInBankOfRussia(account)) return AccountKeyPrefix(bik, AccountHolder::BankOfRussia);
  if (bank) {
    const auto listed = std::find_if(bank->accounts.begin(), bank->accounts.end(),
                                     [&](const BankAccount& entry) { return entry.number == account; });
    // The key then uses the BIK of the listed holder, not the one in the document. An entry
    // without a usable holder BIK is passed over, and the participant type decides.
    if (listed != bank->accounts.end() && IsBik(listed->holderBik))
      return AccountKeyPrefix(listed->holderBik, AccountHolder::BankOfRussia);
    if (IsBankOfRussiaUnit(bank->participantType)) return AccountKeyPrefix(bik, AccountHolder::BankOfRussia);
    return AccountKeyPrefix(bik, AccountHolder::CreditInstitution);
  }
  // With no record, the last three digits of the BIK are what is left to go by.
  return AccountKeyPrefix(bik, BikNamesBankOfRussiaUnit(bik) ? AccountHolder::BankOfRussia
                                                             : AccountHolder::CreditInstitution);
}

bool IsKeyable(std::string_view account) { return account.size() == 20 && IsAllDigits(account); }

void CheckSide(const FieldMap& fields, const PartySide& side, const CheckContext& context, RuleFaults& faults) {
  const std::string& bik = FieldValue(fields, side.bikCode);
  const std::string& correspondent = FieldValue(fields, side.correspondentCode);
  const std::string& account = FieldValue(fields, side.accountCode);

  // A malformed BIK ends the side here: the lookup and both keys would be worked out from it.
  if (!bik.empty() && !IsBik(bik)) {
    faults.Add(side.bikNumber, Joined({"Неверный формат БИК "_w, side.bankName, ": "_w, Shortened(bik)}));
    return;
  }
  if (!correspondent.empty() && !CheckAccountFormat(correspondent))
    faults.Add(side.correspondentNumber, Joined({"Неверный формат корр. счета "_w, side.bankName}));
  if (bik.empty()) return;

  // No lookup function counts as no record. That is a fault only when the directory is complete;
  // otherwise the keys below are still checked.
  const std::optional<BankRecord> bank = context.findBank ? context.findBank(bik) : std::nullopt;
  if (!bank && context.directoryComplete)
    faults.Add(side.bikNumber, Joined({"БИК "_w, side.bankName, " "_w, bik, " не найден в справочнике БИК"_w}));
  // The directory's restrictions that stop a payment: the bank excluded or its licence
  // withdrawn, its account closed, excluded or handed to a successor.
  if (bank)
    for (std::string& fault : BankRestrictionFaults(*bank, correspondent, DayNumberText(LocalDayNumber(context.now))).faults)
      faults.Add(side.bikNumber, std::move(fault));

  // An account that is not 20 digits is skipped here without a fault.
  if (!account.empty() && IsKeyable(account) && !IsTreasuryAccount(account)) {
    const auto prefix = ClientAccountPrefix(bik, account, bank);
    if (prefix && !AccountKeyMatches(*prefix, account))
      faults.Add(side.accountNumber,
                 Joined({"Неверный контрольный ключ Счета "_w, side.partyName, " "_w, account, " для БИК "_w, bik}));
  }

  if (correspondent.empty() || !IsKeyable(correspondent)) return;
  if (const auto prefix = AccountKeyPrefix(bik, AccountHolder::BankOfRussia);
      prefix && !AccountKeyMatches(*prefix, correspondent)) {
    faults.Add(side.correspondentNumber, Joined({"Неверный контрольный ключ корр. счета "_w, side.bankName, " "_w,
                                                 correspondent, " для БИК "_w, bik}));
    // After a wrong key the comparison with the bank's listed accounts is left out, so one
    // mistyped digit is not reported twice.
    return;
  }
  if (bank && std::none_of(bank->accounts.begin(), bank->accounts.end(),
                           [&](const BankAccount& entry) { return entry.number == correspondent; })) {
    faults.Add(side.correspondentNumber, Joined({"Корр. счет "_w, side.bankName, " "_w, correspondent,
                                                 " не является счетом банка с БИК "_w, bik, " по справочнику"_w}));
  }
}

}  // namespace

void CheckBankRequisites(const FieldMap& fields, const CheckContext& context, RuleFaults& faults) {
  for (const PartySide& side : kSides) CheckSide(fields, side, context, faults);
  // Field 13 of a treasury office: banks still take the older names of the Bank of Russia's units.
  if (const auto name = SuggestedPayeeBankName(fields, context.findBank))
    faults.Warn(13, Joined({"Наименование банка получателя по справочнику БИК: «"_w, *name, "»"_w}),
                "форма Казначейства с 27.10.2025"_w);
}
