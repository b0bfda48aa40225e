#pragma once
// The number of pages of a PDF file the program wrote (its page objects); -1 when unreadable.

#include <filesystem>
#include <string>

#include "core/FileAccess.h"

inline int PdfPages(const std::filesystem::path& pdf) {
  std::error_code error;
  const auto bytes = ReadWholeFile(pdf, error);
  if (!bytes) return -1;
  int pages = 0;
  for (std::size_t at = 0; (at = bytes->find("/Type /Page", at)) != std::string::npos; at += 5)
    if (bytes->compare(at, 12, "/Type /Pages") != 0) ++pages;
  return pages;
}
