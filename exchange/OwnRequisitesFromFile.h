#pragma once
// Our own organisation's requisites found in a file of the bank client: an account statement
// (the party of the statement's own account in its operations) or an exchange file of payment
// documents (the payer of its payment orders, the payee of its payment requests). Texts are
// Windows-1251; the requisites carry the payment order's payer codes (OwnRequisites of
// forms/AutoFill.h).

#include <filesystem>
#include <optional>
#include <string>

#include "core/FieldMap.h"

// PLAT_NAME, PLAT_INN, PLAT_KPP, PLAT_ACC, BPLT_BIC, BPLT_NAME, BPLT_ACC as the file gives them;
// nullopt with `reason` (Russian) when the file cannot be read, is not of the format or names
// no organisation of its own.
std::optional<FieldMap> OwnRequisitesFromBankFile(const std::filesystem::path& file, std::string& reason);
