#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "core/CodePage.h"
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

}  // namespace
