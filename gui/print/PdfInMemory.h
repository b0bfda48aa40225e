#pragma once
// A PDF made in memory and written through the safe writer once it is complete, so that a
// print into a file that fails (a full disk, a read-only folder, a vanished one) never
// spoils a file that exists and always says why.

#include <QBuffer>
#include <QPdfWriter>

#include <filesystem>
#include <memory>
#include <string>

#include "core/FileAccess.h"

class PdfInMemory {
 public:
  explicit PdfInMemory(int resolution = 1200);
  PdfInMemory(const PdfInMemory&) = delete;
  PdfInMemory& operator=(const PdfInMemory&) = delete;

  // The device to paint on; painting must have ended before WriteTo.
  QPdfWriter& Writer() { return *writer_; }
  // Writes the PDF to `file`; the empty text when written, else the message (Windows-1251)
  // with the reason.
  std::string WriteTo(const std::filesystem::path& file, const ReplaceOptions& options = {});

 private:
  QBuffer bytes_;
  std::unique_ptr<QPdfWriter> writer_;
};
