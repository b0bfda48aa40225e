#pragma once
// The fields a new payment order takes from a read payment string: the payee and the
// payee's bank, the sum, the purpose, the budget payment's fields (101, 104-110) and the
// payment's code (УИН) in «Код». The payee's bank comes from the bank directory by its BIK
// where the directory has it; what the code said otherwise is told in a warning. Texts are
// Windows-1251.

#include <string>
#include <vector>

#include "core/FieldMap.h"
#include "forms/PaymentQrReading.h"

class BankDirectory;

struct PaymentOrderFromQr {
  FieldMap fields;                    // only the fields the code gives
  std::vector<std::string> warnings;  // where the directory and the code differ, one sentence each
  std::string payerInn;               // PayerINN of the code, for the caller to hold against the payer's
};

// `directory` may be null (no directory at hand): the code's bank is then taken as written.
PaymentOrderFromQr MakePaymentOrderFromQr(const PaymentQrReading& reading, const BankDirectory* directory);

// 123456 kopecks -> "1234-56", as the sum field holds it.
std::string KopecksAsFieldSum(std::string_view kopecks);
