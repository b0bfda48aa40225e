#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "core/CodePage.h"
#include "fuzz/core/CodePageFuzzBody.h"
#include "tests/common/TestText.h"

namespace {

// Converts with glibc's iconv, an independent table, to check ours byte by byte.
std::string Iconv(const char* from, const char* to, const std::string& input, bool& ok) {
  iconv_t cd = iconv_open(to, from);
  std::string out(input.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

TEST(CodePage, EveryCp1251ByteDecodesLikeIconvAndEncodesBack) {
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 0x98) continue;  // undefined in Windows-1251
    const std::string one(1, static_cast<char>(byte));
    bool ok = false;
    const std::string expected = Iconv("CP1251", "UTF-8", one, ok);
    ASSERT_TRUE(ok) << byte;
    EXPECT_EQ(Cp1251ToUtf8(one), expected) << "byte " << byte;
    EXPECT_EQ(Utf8ToCp1251(expected), one) << "byte " << byte;
  }
}

TEST(CodePage, EveryCp866LetterBecomesTheSameCp1251Letter) {
  for (int byte = 0x80; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    bool ok = false;
    const std::string utf8 = Iconv("CP866", "UTF-8", one, ok);
    ASSERT_TRUE(ok);
    const std::string via1251 = Iconv("UTF-8", "CP1251", utf8, ok);
    if (ok) {
      EXPECT_EQ(Cp866ToCp1251(one), via1251) << "byte " << byte;
    } else {
      EXPECT_EQ(Cp866ToCp1251(one), " ") << "pseudo-graphics byte " << byte;
    }
    EXPECT_EQ(Utf8ToCp866(utf8), one) << "byte " << byte;
  }
}

TEST(CodePage, CharactersOutsideCp1251AreRefusedNotReplaced) {
  EXPECT_FALSE(Utf8ToCp1251("Сумма ≈ 5").has_value());
  EXPECT_FALSE(Utf8ToCp1251("emoji 😀").has_value());
  EXPECT_FALSE(Utf8ToCp1251("\xD0").has_value()) << "truncated UTF-8";
  EXPECT_FALSE(IsCp1251Representable(U'≈'));
  EXPECT_TRUE(IsCp1251Representable(U'№'));
  EXPECT_EQ(Utf8ToCp1251("№ Ёё"), std::string("\xB9 \xA8\xB8"));
}

TEST(CodePage, CompileTimeLiteralEqualsRuntimeConversion) {
  EXPECT_EQ(std::string("Платежное поручение"_w), W("Платежное поручение"));
  EXPECT_EQ(std::string("В т.ч. НДС №1 «x»"_w), W("В т.ч. НДС №1 «x»"));
  EXPECT_EQ(""_w.size(), 0u);
  EXPECT_EQ("Ёж"_w.size(), 2u) << "one byte per character";
}

TEST(CodePage, LetterCaseCoversCyrillicAndYo) {
  EXPECT_EQ(Cp1251ToUpper(W("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")),
            W("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));
  EXPECT_EQ(Cp1251ToUpper(W("мс.07 abc№")), W("МС.07 ABC№"));
  EXPECT_TRUE(Cp1251EqualsNoCase(W("Марта"), W("МАРТА")));
  EXPECT_FALSE(Cp1251EqualsNoCase(W("Марта"), W("Мая")));
}

// Every pair of letters of the code page outside А..я, by name, both directions.
TEST(CodePage, LetterCaseCoversEveryCyrillicLetterOfTheCodePage) {
  const struct {
    const char* small;
    const char* capital;
  } pairs[] = {{"ё", "Ё"}, {"і", "І"}, {"ї", "Ї"}, {"є", "Є"}, {"ґ", "Ґ"}, {"ў", "Ў"},
               {"ђ", "Ђ"}, {"ѓ", "Ѓ"}, {"љ", "Љ"}, {"њ", "Њ"}, {"ќ", "Ќ"}, {"ћ", "Ћ"},
               {"џ", "Џ"}, {"ј", "Ј"}, {"ѕ", "Ѕ"}};
  for (const auto& pair : pairs) {
    const std::string small = W(pair.small);
    const std::string capital = W(pair.capital);
    ASSERT_EQ(small.size(), 1u);
    ASSERT_EQ(capital.size(), 1u);
    EXPECT_EQ(Cp1251ToUpper(small[0]), capital[0]) << pair.small;
    EXPECT_EQ(Cp1251ToLower(capital[0]), small[0]) << pair.capital;
    EXPECT_EQ(Cp1251ToUpper(capital[0]), capital[0]) << pair.capital;
    EXPECT_EQ(Cp1251ToLower(small[0]), small[0]) << pair.small;
    EXPECT_TRUE(Cp1251EqualsNoCase(W(std::string("Київ ") + pair.small), W(std::string("КИЇВ ") + pair.capital)));
  }
  EXPECT_EQ(Cp1251ToUpper(W("ґанок, їжак, єнот, ўсё, іней")), W("ҐАНОК, ЇЖАК, ЄНОТ, ЎСЁ, ІНЕЙ"));
  // Every Cyrillic letter of the code page changes case and comes back; every other
  // byte (signs, №, «», the undefined 0x98) stays as it is.
  int letters = 0;
  for (int byte = 0x80; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const char32_t cp = codepage_detail::Cp1251ByteToCodePoint(static_cast<unsigned char>(byte));
    const bool cyrillic = cp >= 0x0400 && cp <= 0x04FF;
    const char other = Cp1251ToUpper(c) != c ? Cp1251ToUpper(c) : Cp1251ToLower(c);
    if (cyrillic) {
      ++letters;
      EXPECT_NE(other, c) << "byte " << byte << " has no case pair";
      EXPECT_TRUE(Cp1251ToUpper(c) == c ? Cp1251ToUpper(Cp1251ToLower(c)) == c : Cp1251ToLower(Cp1251ToUpper(c)) == c)
          << "byte " << byte;
    } else {
      EXPECT_EQ(other, c) << "byte " << byte << " is not a letter";
    }
  }
  EXPECT_EQ(letters, 64 + 30);
}

std::vector<char32_t> DecodeAll(std::string_view bytes) {
  std::vector<char32_t> out;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t before = pos;
    out.push_back(codepage_detail::DecodeUtf8(bytes, pos));
    if (pos <= before || pos > bytes.size()) {
      ADD_FAILURE() << "decoder did not advance within the text";
      break;
    }
  }
  return out;
}

constexpr char32_t R = 0xFFFD;

// The examples of ill-formed sequences of the Unicode standard (chapter 3, the tables of
// U+FFFD substitution), each maximal subpart one U+FFFD, and the edges of each range.
TEST(CodePage, Utf8DecoderTakesOnlyWellFormedSequences) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
  } cases[] = {
      {"non-shortest forms", "\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41", {R, R, R, R, R, R, R, R, 0x41}},
      {"surrogates", "\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41", {R, R, R, R, R, R, R, R, 0x41}},
      {"other ill-formed", "\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42", {R, R, R, R, R, 0x41, R, R, 0x42}},
      {"truncated", "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", {R, R, R, R, 0x41}},
      {"mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       {0x61, R, R, R, 0x62, R, 0x63, R, R, 0x64}},
      {"overlong slash", "\xC0\xAF", {R, R}},
      {"overlong slash, three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"overlong slash, four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
      {"overlong U+007F", "\xC1\xBF", {R, R}},
      {"overlong U+07FF", "\xE0\x9F\xBF", {R, R, R}},
      {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
      {"first surrogate", "\xED\xA0\x80", {R, R, R}},
      {"last surrogate", "\xED\xBF\xBF", {R, R, R}},
      {"U+110000", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"beyond four bytes", "\xF5\x80\x80\x80", {R, R, R, R}},
      {"five-byte form", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
      {"FE FF", "\xFE\xFF", {R, R}},
      {"lone continuation", "\x80", {R}},
      {"text after a cut sequence", "\xD0\x41", {R, 0x41}},
      {"edges of one and two bytes", "\x7F\xC2\x80\xDF\xBF", {0x7F, 0x80, 0x7FF}},
      {"edges of three bytes", "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", {0x800, 0xD7FF, 0xE000, 0xFFFF}},
      {"edges of four bytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {0x10000, 0x10FFFF}},
      {"Cyrillic", "\xD0\x81\xD1\x91\xD2\x90\xE2\x84\x96", {0x401, 0x451, 0x490, 0x2116}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeAll(c.bytes), c.expected) << c.name;
    // The fuzzer's promises hold on the same inputs.
    EXPECT_EQ(CodePageFuzzCheck(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()), "")
        << c.name;
  }
}

TEST(CodePage, IllFormedUtf8IsRefusedNotDecodedToALetter) {
  for (const char* bytes : {"\xC0\xAF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF", "\xC1\x81", "..\xC0\xAF" "etc",
                            "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC0\x80"}) {
    EXPECT_FALSE(Utf8ToCp1251(bytes).has_value()) << EscapeInvalidUtf8(bytes);
    EXPECT_FALSE(Utf8ToCp866(bytes).has_value()) << EscapeInvalidUtf8(bytes);
  }
  EXPECT_EQ(Utf8ToCp1251("../etc"), std::string("../etc"));
}

}  // namespace
