#pragma once
// The real ED807 fixtures of tests/vocab/ed807/ and small directories built around them.

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/vocab/TempFolder.h"
#include "tests/common/TestText.h"

inline std::filesystem::path Ed807Fixture(std::string_view name) {
  return std::filesystem::path(VYR_TEST_DATA_DIR) / "vocab" / "ed807" / name;
}

inline std::string ReadEd807Fixture(std::string_view name) { return TempFolder::Read(Ed807Fixture(name)); }

inline const std::string& Directory2026() {
  static const std::string bytes = ReadEd807Fixture("20260417_ED807_first40.xml");
  return bytes;
}

// A full directory of the given entries (UTF-8 text, written as Windows-1251).
inline std::string Ed807WithEntries(std::string_view entriesUtf8, std::string_view infoType = "FIRR") {
  std::string text = "<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?><ED807 xmlns=\"urn:cbr-ru:ed:v2.0\" "
                     "EDNo=\"1\" EDDate=\"2026-04-16\" EDAuthor=\"4583001999\" InfoTypeCode=\"";
  text += infoType;
  text += "\" BusinessDay=\"2026-04-17\" DirectoryVersion=\"1\">";
  text += entriesUtf8;
  text += "</ED807>";
  return W(text);
}
