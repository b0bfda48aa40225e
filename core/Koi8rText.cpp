#include "core/Koi8rText.h"

#include <array>

namespace {

// The letters of KOI8-R's 0xC0..0xDF as places in the Russian alphabet (а = 0 ... я = 31);
// 0xE0..0xFF are the same letters in capitals.
constexpr std::array<unsigned char, 32> kLetterPlace = {30, 0,  1,  22, 4,  5,  20, 3,  21, 8,  9,
                                                        10, 11, 12, 13, 14, 15, 31, 16, 17, 18, 19,
                                                        6,  2,  28, 27, 7,  24, 29, 25, 23, 26};

// Signs outside the letters that both code pages hold: KOI8-R byte, Windows-1251 byte.
constexpr std::array<std::array<unsigned char, 2>, 6> kSigns = {{
    {0xA3, 0xB8},  // ё
    {0xB3, 0xA8},  // Ё
    {0x9A, 0xA0},  // no-break space
    {0x9C, 0xB0},  // degree
    {0x9E, 0xB7},  // middle dot
    {0xBF, 0xA9},  // copyright
}};

int Koi8rToCp1251Byte(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0 && byte < 0xE0) return 0xE0 + kLetterPlace[byte - 0xC0];
  if (byte >= 0xE0) return 0xC0 + kLetterPlace[byte - 0xE0];
  for (const auto& sign : kSigns)
    if (sign[0] == byte) return sign[1];
  return -1;
}

}  // namespace

std::string Koi8rToCp1251(std::string_view text, std::size_t* lost) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const int byte = Koi8rToCp1251Byte(static_cast<unsigned char>(c));
    if (byte < 0 && lost) ++*lost;
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::optional<std::string> Cp1251ToKoi8r(std::string_view text) {
  std::array<int, 256> reverse{};
  reverse.fill(-1);
  for (int byte = 0; byte < 256; ++byte) {
    const int cp1251 = Koi8rToCp1251Byte(static_cast<unsigned char>(byte));
    if (cp1251 >= 0) reverse[static_cast<std::size_t>(cp1251)] = byte;
  }
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const int byte = reverse[static_cast<unsigned char>(c)];
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}
