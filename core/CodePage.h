#pragma once
// Code pages of the program's files: Windows-1251 for every text the program keeps,
// DOS 866 for the central bank's directory, UTF-8 at the edges (Qt, file names, terminal).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace codepage_detail {

// Unicode code points of the Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
// 0x98 is undefined in Windows-1251 and is mapped to nothing (0).
inline constexpr std::array<char32_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr char32_t Cp1251ByteToCodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kCp1251High[byte - 0x80];
}

// The Windows-1251 byte of a code point, or -1 when the code page cannot hold it.
constexpr int CodePointToCp1251Byte(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
  for (std::size_t i = 0; i < kCp1251High.size(); ++i)
    if (kCp1251High[i] == cp && cp != 0) return static_cast<int>(0x80 + i);
  return -1;
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. Only well-formed sequences decode:
// no overlong forms (C0 AF for "/"), no surrogates (ED A0..BF), nothing above U+10FFFF
// (F4 90.., F5..FF). An ill-formed one gives U+FFFD and pos goes past its longest valid
// beginning (at least one byte), so the byte that broke it starts the next sequence.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  // The range the second byte must fall in; the later ones are always 80..BF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; }
  else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // below: overlong
    if (lead == 0xED) high = 0x9F;  // above: surrogates D800..DFFF
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // below: overlong
    if (lead == 0xF4) high = 0x8F;  // above: beyond U+10FFFF
  } else {
    return 0xFFFD;  // a continuation byte, C0, C1 or F5..FF
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size()) return 0xFFFD;
    const auto next = static_cast<unsigned char>(text[pos]);
    if (next < low || next > high) return 0xFFFD;
    cp = (cp << 6) | (next & 0x3F);
    ++pos;
    low = 0x80;
    high = 0xBF;
  }
  return cp;
}

template <std::size_t N>
struct Utf8Literal {
  constexpr Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
  constexpr std::string_view view() const { return {bytes, N - 1}; }
  char bytes[N]{};
};

template <Utf8Literal S>
consteval std::size_t Cp1251Length() {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < S.view().size();) {
    DecodeUtf8(S.view(), pos);
    ++count;
  }
  return count;
}

template <Utf8Literal S>
struct Cp1251Storage {
  static constexpr std::size_t size = Cp1251Length<S>();
  static constexpr std::array<char, size + 1> Encode() {
    std::array<char, size + 1> out{};
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < S.view().size();) {
      const int byte = CodePointToCp1251Byte(DecodeUtf8(S.view(), pos));
      if (byte < 0) throw std::logic_error("character outside Windows-1251");
      out[n++] = static_cast<char>(static_cast<unsigned char>(byte));
    }
    return out;
  }
  static constexpr std::array<char, size + 1> value = Encode();
};

}  // namespace codepage_detail

// A UTF-8 source literal turned into Windows-1251 bytes at compile time:
//   std::string_view title = "Платежное поручение"_w;
// A character that Windows-1251 cannot hold stops the build.
template <codepage_detail::Utf8Literal S>
constexpr std::string_view operator""_w() {
  using Storage = codepage_detail::Cp1251Storage<S>;
  return {Storage::value.data(), Storage::size};
}

// Windows-1251 bytes to UTF-8. The undefined byte 0x98 becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view text);

// UTF-8 to Windows-1251; nullopt when a character has no Windows-1251 byte
// or the input is not valid UTF-8. Nothing is ever replaced silently.
std::optional<std::string> Utf8ToCp1251(std::string_view text);

// A text from a file or the user cut for echoing in a message: line breaks and tabs as
// spaces, at most `limit` bytes, "..." at the end when cut.
std::string ShortenedForMessage(std::string_view text, std::size_t limit = 60);

// The text with every byte that is not part of a valid UTF-8 sequence written as "\xNN",
// so that a file name of any bytes can be shown.
std::string EscapeInvalidUtf8(std::string_view text);

// True when the Unicode code point has a Windows-1251 byte.
bool IsCp1251Representable(char32_t codePoint);

// DOS 866 to Windows-1251, same length (one byte per character). Pseudo-graphics
// that Windows-1251 lacks become spaces.
std::string Cp866ToCp1251(std::string_view text);
void Cp866ToCp1251InPlace(std::string& text);
// The same into `out`, which keeps its capacity (for readers of many records).
void Cp866ToCp1251Into(std::string_view text, std::string& out);

// UTF-8 to DOS 866 (used by the tool that builds sample bank directories);
// nullopt when a character has no 866 byte.
std::optional<std::string> Utf8ToCp866(std::string_view text);

// Letter case in Windows-1251, Latin and every Cyrillic letter of the code page (Ё/ё, І/і,
// Ї/ї, Є/є, Ґ/ґ, Ў/ў, Ђ/ђ, Ѓ/ѓ, Љ/љ, Њ/њ, Ќ/ќ, Ћ/ћ, Џ/џ, Ј/ј, Ѕ/ѕ); other bytes unchanged.
char Cp1251ToUpper(char c);
char Cp1251ToLower(char c);
std::string Cp1251ToUpper(std::string_view text);
// Equal regardless of letter case (Latin and Cyrillic).
bool Cp1251EqualsNoCase(std::string_view a, std::string_view b);
