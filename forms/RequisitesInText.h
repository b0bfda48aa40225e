#pragma once
// The payee's requisites of an invoice found in the text of its pages, for an invoice that
// carries no payment QR code: the payee's INN and KPP, the bank's BIK, the settlement and
// correspondent accounts, the total and the invoice's number and date. A value is offered
// only when it passes its checks: an INN its check digits, a KPP its format, a BIK the bank
// directory, an account its control key with that BIK (the check's own rule), a
// correspondent account the directory's. The payer's block of the invoice («Покупатель»,
// «Плательщик», «Заказчик») and the organisation's own INN and accounts are never offered.
// The text is outside input: it is only read, and each value waits for the user's word.

#include <string>
#include <string_view>
#include <vector>

#include "core/FieldMap.h"

class BankDirectory;

enum class TextRequisite { PayeeInn, PayeeKpp, Bik, Account, CorrespondentAccount, Sum, InvoiceNumber, InvoiceDate };

struct FoundRequisite {
  TextRequisite what;
  // Windows-1251, as the document holds it: the sum as its field does («12000-00»), the date DD.MM.YYYY.
  std::string value;
  bool operator==(const FoundRequisite&) const = default;
};

// The organisation's own requisites, which an invoice names as the payer's.
struct OwnRequisites {
  std::vector<std::string> inns;
  std::vector<std::string> accounts;
};

// `text`: the pages' text in UTF-8 or Windows-1251 (told by its bytes). At most one value of
// each kind, in the order of TextRequisite. Without a directory no BIK nor account is offered.
std::vector<FoundRequisite> RequisitesInText(std::string_view text, const BankDirectory* directory,
                                             const OwnRequisites& own);

// «ИНН получателя», «Сумма»... (Windows-1251).
std::string_view TextRequisiteLabel(TextRequisite what);
// The value as the user reads it: the sum «12 000,00», the others as they are.
std::string ShownRequisite(const FoundRequisite& found);

// The fields of a new payment order from the values the user confirmed: the payee's INN,
// KPP and account, the bank's BIK with its name and correspondent account from the directory
// (the confirmed correspondent account where given), the sum in figures and in words, and
// the purpose «Оплата по счету № N от DD.MM.YYYY» of the invoice's number and date.
FieldMap PaymentOrderFromRequisites(const std::vector<FoundRequisite>& confirmed, const BankDirectory* directory);
