#pragma once
// Tests write their literals in UTF-8; this turns them into the program's Windows-1251.

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/CodePage.h"

inline std::string W(std::string_view utf8) {
  auto text = Utf8ToCp1251(utf8);
  if (!text) throw std::invalid_argument("test literal outside Windows-1251");
  return *text;
}

// For readable failure messages: Windows-1251 back to UTF-8.
inline std::string U(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }
