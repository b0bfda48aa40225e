#include "fuzz/core/CodePageFuzzBody.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/CodePage.h"

namespace {

// The shortest UTF-8 form of a scalar value, written here apart from the program's encoder.
std::string ShortestForm(char32_t cp) {
  std::string out;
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
  return out;
}

}  // namespace

std::string CodePageFuzzCheck(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  bool wellFormed = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = codepage_detail::DecodeUtf8(text, pos);
    if (pos <= start || pos > text.size()) return "the decoder did not advance within the text";
    const std::string_view taken = text.substr(start, pos - start);
    if (cp > 0x10FFFF) return "a code point beyond U+10FFFF";
    if (cp >= 0xD800 && cp <= 0xDFFF) return "a surrogate decoded";
    if (cp == 0xFFFD && taken != "\xEF\xBF\xBD") {
      wellFormed = false;
      if (taken.size() > 3) return "an ill-formed sequence swallowed more than its beginning";
      continue;
    }
    if (taken != ShortestForm(cp)) return "a character decoded from other than its shortest form";
  }

  if (text.find('\\') == std::string_view::npos) {
    const bool escaped = EscapeInvalidUtf8(text) != text;
    if (escaped == wellFormed) return "the decoder and the escaper disagree on well-formed UTF-8";
  }

  if (const auto cp1251 = Utf8ToCp1251(text)) {
    if (!wellFormed) return "ill-formed UTF-8 taken into Windows-1251";
    if (Cp1251ToUtf8(*cp1251) != text) return "Windows-1251 text did not come back as the same UTF-8";
    const std::string upper = Cp1251ToUpper(*cp1251);
    if (upper.size() != cp1251->size() || !Cp1251EqualsNoCase(upper, *cp1251))
      return "upper case is not equal without case";
    for (std::size_t i = 0; i < upper.size(); ++i)
      if (Cp1251ToUpper(Cp1251ToLower(upper[i])) != upper[i]) return "a capital letter lost its pair";
  }
  if (Utf8ToCp866(text) && !wellFormed) return "ill-formed UTF-8 taken into DOS 866";
  return {};
}

void CodePageFuzzBody(const std::uint8_t* data, std::size_t size) {
  const std::string broken = CodePageFuzzCheck(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "code page fuzzer: %s\n", broken.c_str());
    std::abort();
  }
}
