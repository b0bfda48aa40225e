#pragma once
// What the program's checks of a document consult beside the document itself: the directory
// of banks in use, the single tax payment's rules and the application profile. All are made
// once at the program's start and outlive every check; this only refers to them.

class ApplicationProfile;
class BankDirectory;
struct SingleTaxPaymentRules;

struct CheckSources {
  const BankDirectory& directory;
  // None when voc/enp.ini gives no rules: no document is taken for the single payment.
  const SingleTaxPaymentRules* singleTaxPayment = nullptr;
  // The forms' settings (DaysPlus: how many days ahead a document may be dated); none: no day ahead.
  const ApplicationProfile* profile = nullptr;
};
