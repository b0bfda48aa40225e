#pragma once
// What the program's checks of a document consult beside the document itself: the directory
// of banks in use and the single tax payment's rules. Both are made once at the program's
// start and outlive every check; this only refers to them.

class BankDirectory;
struct SingleTaxPaymentRules;

struct CheckSources {
  const BankDirectory& directory;
  // None when voc/enp.ini gives no rules: no document is taken for the single payment.
  const SingleTaxPaymentRules* singleTaxPayment = nullptr;
};
