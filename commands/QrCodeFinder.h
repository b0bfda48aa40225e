#pragma once
// The QR codes of a picture (PNG, JPEG, TIFF, BMP, whatever Qt's image readers take) or of
// every page of a PDF, rendered at a resolution that keeps a small printed code readable,
// read with ZXing-C++. A code's bytes are given as the symbol holds them: a payment string
// says its code page itself.

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

class QrCodeFinder {
 public:
  struct Code {
    int page = 0;       // the PDF's page from 1; 0 for a picture
    std::string bytes;  // the symbol's content, unconverted
  };
  struct Search {
    std::vector<Code> codes;  // in the order found, page by page
    std::string error;        // Windows-1251: the file is not a picture nor a PDF, or cannot be read
    // UTF-8: the text layer of a PDF none of whose pages carries a code, page after page, each
    // line as it stands on the page; empty for a picture or a scan.
    std::string text;
  };

  // Every QR code of the picture; a page with several gives each, once.
  static std::vector<std::string> InImage(const QImage& image);
  // A PDF when the file begins as one, a picture otherwise.
  static Search InFile(const std::filesystem::path& file);
  // Every QR code of each page of the PDF's bytes; without any, the text of its pages.
  static Search InPdf(const QByteArray& bytes);

  // The resolution a PDF page is rendered at: a code of 20 mm with 50 modules keeps about 5
  // pixels a module.
  static constexpr double kPdfDpi = 300.0;
};
