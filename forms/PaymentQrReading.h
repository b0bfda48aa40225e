#pragma once
// A payment string read back (GOST R 56042-2014): "ST0001", the code page flag (1
// Windows-1251, 2 UTF-8, 3 KOI8-R), the separator, then "Key=Value" pairs. Keys are taken
// in any letter case; unknown keys, empty or broken pieces and bytes trailing the last
// field are passed over with a note; the five required keys must be there and well formed.
// Every text here is Windows-1251.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/PaymentQr.h"

struct PaymentQrReading {
  // Why the string is not a payment string (empty when it is one): the first fault found.
  std::string fault;
  QrCodePage codePage = QrCodePage::Windows1251;
  char separator = '|';
  // The known keys in the standard's spelling ("PersonalAcc") -> value.
  std::map<std::string, std::string, std::less<>> values;
  // Keys the standard does not know, as written, with their values, in order.
  std::vector<std::pair<std::string, std::string>> unknown;
  // What was passed over or mended, one sentence each.
  std::vector<std::string> notes;

  bool Ok() const { return fault.empty(); }
  // The value of a key in the standard's spelling; empty when absent.
  const std::string& Value(std::string_view key) const;
};

PaymentQrReading ReadPaymentQrString(std::string_view bytes);

// Every key of the standard in its spelling, the five required ones first.
const std::vector<std::string_view>& PaymentQrKeys();
