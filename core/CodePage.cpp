#include "core/CodePage.h"

namespace {

using codepage_detail::Cp1251ByteToCodePoint;
using codepage_detail::CodePointToCp1251Byte;

// Code points of the DOS 866 bytes 0x80..0xFF.
constexpr std::array<char32_t, 128> kCp866High = [] {
  std::array<char32_t, 128> table{};
  for (int i = 0; i < 48; ++i) table[i] = 0x0410 + i;          // А..Я, а..п
  constexpr char32_t box[48] = {
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
  for (int i = 0; i < 48; ++i) table[48 + i] = box[i];
  for (int i = 0; i < 16; ++i) table[96 + i] = 0x0440 + i;     // р..я
  constexpr char32_t tail[16] = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
                                 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};
  for (int i = 0; i < 16; ++i) table[112 + i] = tail[i];
  return table;
}();

// Every byte, so the conversion is one lookup per byte without a branch.
constexpr std::array<char, 256> kCp866To1251 = [] {
  std::array<char, 256> table{};
  for (int i = 0; i < 128; ++i) table[i] = static_cast<char>(i);
  for (int i = 0; i < 128; ++i) {
    const int byte = CodePointToCp1251Byte(kCp866High[i]);
    table[128 + i] = static_cast<char>(byte < 0 ? ' ' : byte);
  }
  return table;
}();

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    const char32_t cp = Cp1251ByteToCodePoint(static_cast<unsigned char>(c));
    AppendUtf8(out, cp == 0 && c != '\0' ? char32_t{0xFFFD} : cp);
  }
  return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = codepage_detail::DecodeUtf8(text, pos);
    const int byte = CodePointToCp1251Byte(cp);
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

bool IsCp1251Representable(char32_t codePoint) { return CodePointToCp1251Byte(codePoint) >= 0; }

void Cp866ToCp1251InPlace(std::string& text) {
  for (char& c : text) c = kCp866To1251[static_cast<unsigned char>(c)];
}

void Cp866ToCp1251Into(std::string_view text, std::string& out) {
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = kCp866To1251[static_cast<unsigned char>(text[i])];
}

std::string Cp866ToCp1251(std::string_view text) {
  std::string out(text);
  Cp866ToCp1251InPlace(out);
  return out;
}

std::optional<std::string> Utf8ToCp866(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = codepage_detail::DecodeUtf8(text, pos);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    bool found = false;
    for (std::size_t i = 0; i < kCp866High.size(); ++i) {
      if (kCp866High[i] == cp) {
        out += static_cast<char>(0x80 + i);
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  return out;
}

namespace {

// The Cyrillic capital of a small letter's code point, 0 for anything else: а..я (U+0430..044F),
// ѐ..џ (U+0450..045F, ё і ї є ў ђ ѓ љ њ ќ ћ џ ј ѕ) and ґ (U+0491).
constexpr char32_t CyrillicCapital(char32_t cp) {
  if (cp >= 0x0430 && cp <= 0x044F) return cp - 0x20;
  if (cp >= 0x0450 && cp <= 0x045F) return cp - 0x50;
  if (cp == 0x0491) return 0x0490;
  return 0;
}

// Both directions for every byte, built from the code page's own table, so that every
// letter Windows-1251 holds has its pair.
struct CaseTables {
  std::array<char, 256> upper{};
  std::array<char, 256> lower{};
};

constexpr CaseTables kCp1251Case = [] {
  CaseTables tables;
  for (int i = 0; i < 256; ++i) tables.upper[i] = tables.lower[i] = static_cast<char>(i);
  for (int c = 'a'; c <= 'z'; ++c) {
    tables.upper[c] = static_cast<char>(c - 32);
    tables.lower[c - 32] = static_cast<char>(c);
  }
  for (int byte = 0x80; byte < 256; ++byte) {
    const char32_t capital = CyrillicCapital(Cp1251ByteToCodePoint(static_cast<unsigned char>(byte)));
    if (capital == 0) continue;
    const int capitalByte = CodePointToCp1251Byte(capital);
    if (capitalByte < 0) continue;
    tables.upper[byte] = static_cast<char>(capitalByte);
    tables.lower[capitalByte] = static_cast<char>(byte);
  }
  return tables;
}();

}  // namespace

char Cp1251ToUpper(char c) { return kCp1251Case.upper[static_cast<unsigned char>(c)]; }

char Cp1251ToLower(char c) { return kCp1251Case.lower[static_cast<unsigned char>(c)]; }

std::string Cp1251ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Cp1251ToUpper(c);
  return out;
}

bool Cp1251EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Cp1251ToUpper(a[i]) != Cp1251ToUpper(b[i])) return false;
  return true;
}

std::string ShortenedForMessage(std::string_view text, std::size_t limit) {
  const bool cut = text.size() > limit;
  std::string shown(text.substr(0, limit));
  for (char& c : shown)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  if (cut) shown += "...";
  return shown;
}

std::string EscapeInvalidUtf8(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                                          : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length > 1 && i + length <= text.size()) {
      // Only the shortest forms, no surrogates, nothing beyond U+10FFFF.
      const auto second = static_cast<unsigned char>(text[i + 1]);
      const bool secondOk = (lead == 0xE0 ? second >= 0xA0 : lead == 0xED ? second <= 0x9F
                             : lead == 0xF0 ? second >= 0x90 : lead == 0xF4 ? second <= 0x8F : true);
      bool ok = secondOk;
      for (std::size_t k = 1; k < length && ok; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
      if (!ok) length = 0;
    } else if (length > 1) {
      length = 0;
    }
    if (length == 0) {
      out += "\\x";
      out += kHex[lead >> 4];
      out += kHex[lead & 15];
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}
