#pragma once
// Validation of the payment documents (CheckDocument): the required fields, then the
// form's rules in order, then the rules of today in the order of the official field
// numbers; the faults come first, then the warnings. Nothing is changed; every fault and
// every warning appends one message (1251).

#include <ctime>
#include <functional>
#include <optional>
#include <string_view>

#include "vocab/BankRecord.h"
#include "core/FieldMap.h"
#include "forms/CheckMessage.h"

#include "forms/CheckSources.h"

struct SingleTaxPaymentRules;

// What the checks need beyond the document itself.
struct CheckContext {
  std::time_t now = 0;
  // How far ahead of today the program itself dates a document (DaysPlus of the form).
  int daysAhead = 0;
  // The bank directory: the record of a BIK, or nullopt. Empty: no directory.
  std::function<std::optional<BankRecord>(std::string_view bik)> findBank;
  // A complete directory: a BIK it lacks does not exist.
  bool directoryComplete = false;
  const SingleTaxPaymentRules* singleTaxPayment = nullptr;
};

// The program's own context for a form: the clock, the form's DaysPlus in the profile,
// the directory and the single tax payment's rules given.
CheckContext ProgramCheckContext(std::string_view formId, const CheckSources& sources);

// True when no fault was found (warnings may have been). Messages are appended to `messages`.
bool CheckPaymentOrder(const FieldMap& fields, CheckMessages& messages, const CheckContext& context);
bool CheckPaymentRequest(const FieldMap& fields, CheckMessages& messages, const CheckContext& context);
// The same as lines (CheckMessageLine: warnings begin «Замечание: »), appended to `errors`.
bool CheckPaymentOrder(const FieldMap& fields, ErrorList& errors, const CheckContext& context);
bool CheckPaymentRequest(const FieldMap& fields, ErrorList& errors, const CheckContext& context);
// By form identifier; nullopt for an unknown form.
std::optional<bool> CheckDocumentOfForm(std::string_view formId, const FieldMap& fields, CheckMessages& messages,
                                        const CheckContext& context);

// Our own organisation's requisites (the payer's fields of a payment order: OwnRequisites of
// AutoFill.h) checked as a payment order checks them: the messages of the order's check about
// those fields, the faults first. Nothing else of an order is asked for.
CheckMessages CheckOwnRequisites(const FieldMap& requisites, const CheckContext& context);

struct CheckOutcome {
  bool passed = false;     // no fault
  CheckMessages messages;  // the faults, then the warnings
  ErrorList Faults() const;    // their texts
  ErrorList Warnings() const;  // their texts, without the mark
  ErrorList Lines() const;     // every message as a line of a list (CheckMessageLine)
};
// The check command's flow over a document read from a file, as the window runs it: the
// older fields brought up to date and the values passed through the form's controls as
// on opening, the payment order's tax fields completed, then the form's checks. nullopt
// for an unknown form. The document counts as correct when `passed` holds and no message came;
// with `passed` and only warnings it is accepted, the warnings shown.
std::optional<CheckOutcome> CheckDocumentForForm(std::string_view formId, FieldMap fields,
                                                 const CheckContext& context);
