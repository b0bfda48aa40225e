#pragma once
// The small bank directory the widget tests' home folder holds.

#include <vector>

#include "core/SupportLibrary.h"
#include "tools/BankDirectoryWriter.h"
#include "vocab/BankDirectory.h"

inline constexpr const char* kKnownBik = "044525225";
inline constexpr const char* kKnownBikAccount = "30101810400000000225";
inline constexpr const char* kSecondBik = "044030653";
inline constexpr const char* kUnknownBik = "049999999";

inline std::vector<BankRow> WidgetTestBanks() {
  return {
      {kKnownBik, kKnownBikAccount, "ПЕРВЫЙ БАНК", "20", "1", "МОСКВА", "+"},
      {kSecondBik, "30101810500000000653", "ВТОРОЙ БАНК", "20", "1", "САНКТ-ПЕТЕРБУРГ", ""},
  };
}

// A directory of its own for a test: the table of the home folder (main writes it), with
// no imported directory beside it.
inline BankDirectory WidgetTestDirectory() {
  return BankDirectory(GetHomeDirectory() / "voc", GetHomeDirectory() / "no-imported-banks");
}
