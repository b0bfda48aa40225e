#pragma once
// The control handlers the two payment forms share. They act on the controls of the
// form directly; the store follows with the next UpdateFields(true).

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "forms/PaymentControls.h"

class BankDirectory;
class FormView;

// Focus left the rubles or the kopecks: the amount in words, and "00" into empty kopecks.
void WriteSumInWords(FormView& form);

// The button "В том числе НДС": appends the VAT phrase to the purpose of payment, or
// selects the phrase already there.
void PressVatButton(FormView& form);

// Focus left a BIC edit: the bank's correspondent account and name from `directory`
// go into those of the two controls that are empty or, when the BIC differs
// from `previousBic` (what the edit held when it got the focus), still hold what the
// directory gives for the previous BIC.
void FillBankFromDirectory(FormView& form, const BankDirectory& directory,
                           payment_controls::BankFillControls controls, std::string_view previousBic = {});

// What the BIC edits held when they got the focus, by control: the BIK a new one is
// typed over.
using BicsOnEntry = std::map<int, std::string>;
// Focus came to a control: a BIC edit's text is remembered.
void RememberBicOnEntry(FormView& form, int controlId, BicsOnEntry& bics);
// Focus left a control: a BIC edit fills its bank (FillBankFromDirectory).
void FillBankOnLeave(FormView& form, const BankDirectory& directory, int controlId, const BicsOnEntry& bics);

// A press of a protection toggle: the controls become read-only as `state` says, and
// `state` flips, so the first press unlocks them.
void PressProtectionToggle(FormView& form, std::span<const int> controls, int& state);
