#pragma once
// The automatic defaults of a new payment document (ApplyAutoFill), read from the
// form's section of the application profile. The clock is CurrentTime().

#include <string>
#include <string_view>
#include <vector>

#include "core/FieldMap.h"
#include "core/Settings.h"

// Adds the configured defaults to `values`, the number the counter StartNo stands at among
// them; the counter itself is left as it is until the document is kept (TakeDocumentNumber).
void ApplyPaymentOrderAutoFill(ApplicationProfile& profile, FieldMap& values);
void ApplyPaymentRequestAutoFill(ApplicationProfile& profile, FieldMap& values);
// The same by form identifier; false (and nothing done) for an unknown form.
bool ApplyAutoFillForForm(std::string_view formId, ApplicationProfile& profile, FieldMap& values);

// The values of a new document (NewDocument): the empty text under every field of the
// form, then its defaults. Empty for an unknown form.
FieldMap NewDocumentValues(std::string_view formId, ApplicationProfile& profile);

// A new document of the form numbered `number` was saved, printed or exported for the
// first time: when the counter still stands at that number (numbering on), it moves past
// it. True when the counter moved.
bool TakeDocumentNumber(std::string_view formId, ApplicationProfile& profile, std::string_view number);

// The INNs of the user's own organisation, as the settings keep its requisites for new
// documents (the payer of a payment order, the recipient of a payment request), those
// filled in only; each once.
std::vector<std::string> OwnOrganisationInns(const ApplicationProfile& profile);

// Our own organisation, the payer of every payment order: PLAT_NAME, PLAT_INN, PLAT_KPP,
// PLAT_ACC and its bank BPLT_BIC, BPLT_NAME, BPLT_ACC, as new payment orders take them. Every
// reader and writer of them goes through the four below.
FieldMap OwnRequisites(const ApplicationProfile& profile);
// Writes them where new payment orders take them from and turns that filling on (payer and
// bank). False when a write failed.
bool StoreOwnRequisites(ApplicationProfile& profile, const FieldMap& requisites);
// True when neither a name, an INN, an account nor a BIK is given.
bool OwnRequisitesEmpty(const FieldMap& requisites);
// True when new payment orders take them (a profile of an earlier version may keep them
// switched off).
bool OwnRequisitesFillNewOrders(const ApplicationProfile& profile);

// The default VAT rate in percent when the profile has no Nds.
inline constexpr int kDefaultVatRate = 22;

// The VAT rate of new documents kept as Nds in the form's section: a number of percent as
// it always was, or the text «Без НДС» (older settings hold numbers only and read as before).
std::string VatRateSetting(const ApplicationProfile& profile, std::string_view section);
