#pragma once
// The payment QR code of a document (GOST R 56042-2014): the payee's requisites, the sum
// and the purpose, with the tax fields when the document has them, as one payment string
// "ST0001" + code page flag + separator + "Key=Value" pairs, and its QR symbol drawn by
// libqrencode as a single byte-mode segment in that code page.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/FieldMap.h"

enum class QrCodePage {
  Windows1251 = 1,  // "ST00011", the code page of the documents themselves
  Utf8 = 2,         // "ST00012"
  Koi8r = 3,        // "ST00013"
};

struct PaymentQrString {
  std::string bytes;                 // the payment string in the chosen code page
  std::vector<std::string> missing;  // names (Windows-1251) of the required fields left empty
  std::string badSum;                // the sum as written, when it is not a sum (left out then)
};

// The payment string of a document's fields (Windows-1251 values). A value's line breaks
// and tabs become spaces; the separator is "|" unless a value holds it. The string is
// built even with required fields missing, which the caller shows instead of a code.
// A text KOI8-R cannot hold is written in Windows-1251 instead.
PaymentQrString BuildPaymentQrString(const FieldMap& fields, QrCodePage codePage = QrCodePage::Windows1251);

// "1000-05" -> 100005 kopecks; nullopt for an empty or zero sum or one that is not a sum.
std::optional<std::uint64_t> SumInKopecks(std::string_view amount);

// A QR symbol: `size` × `size` modules, row by row, true for a dark module.
struct QrSymbol {
  int size = 0;
  std::vector<bool> modules;
  bool Dark(int x, int y) const { return modules[static_cast<std::size_t>(y) * size + x]; }
};

// The symbol of `bytes` as one byte-mode segment, error correction level M, the smallest
// version that holds it; nullopt when the bytes do not fit a QR symbol.
std::optional<QrSymbol> EncodeQrSymbol(const std::string& bytes);

// The symbol as an SVG picture: one path of dark squares on a white field with a quiet
// zone of four modules, `moduleSize` user units a module.
std::string QrSymbolSvg(const QrSymbol& symbol, int moduleSize = 4);

// The symbol as text: one line of '0' (light) and '1' (dark) a row, rows ended by "\n";
// the shape a print template's matrix draws.
std::string QrSymbolRows(const QrSymbol& symbol);
