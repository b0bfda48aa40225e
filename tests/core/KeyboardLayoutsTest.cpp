#include <gtest/gtest.h>

#include <optional>

#include "core/KeyboardLayouts.h"

namespace {

// The Russian and the Latin layouts share their letter keys: each character finds the one on
// its key, in either direction and either letter case.
TEST(KeyboardLayouts, GiveTheCharacterOnTheSameKeyOfTheOtherLayout) {
  const struct {
    char32_t typed;
    std::optional<char32_t> other;
  } cases[] = {
      {U'Ф', U'A'}, {U'ф', U'A'}, {U'A', U'Ф'}, {U'a', U'Ф'}, {U'И', U'B'}, {U'С', U'C'}, {U'В', U'D'},
      {U'У', U'E'}, {U'А', U'F'}, {U'f', U'А'}, {U'П', U'G'}, {U'Р', U'H'}, {U'Ш', U'I'}, {U'О', U'J'},
      {U'Л', U'K'}, {U'Д', U'L'}, {U'Ь', U'M'}, {U'Т', U'N'}, {U'Щ', U'O'}, {U'З', U'P'}, {U'Й', U'Q'},
      {U'К', U'R'}, {U'Ы', U'S'}, {U'Е', U'T'}, {U'Г', U'U'}, {U'М', U'V'}, {U'Ц', U'W'}, {U'Ч', U'X'},
      {U'Н', U'Y'}, {U'Я', U'Z'}, {U'z', U'Я'}, {U'Х', U'['}, {U'Ъ', U']'}, {U'Ж', U';'}, {U'Э', U'\''},
      {U'Б', U','}, {U'Ю', U'.'}, {U'ё', U'`'}, {U'`', U'Ё'},
      {U'1', std::nullopt}, {U' ', std::nullopt}, {U'№', std::nullopt}, {U'Ω', std::nullopt}, {0, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SameKeyInOtherLayout(c.typed), c.other) << static_cast<unsigned>(c.typed);
}

TEST(KeyboardLayouts, PairEveryKeyBothWays) {
  for (char32_t latin = U'A'; latin <= U'Z'; ++latin) {
    const auto cyrillic = SameKeyInOtherLayout(latin);
    ASSERT_TRUE(cyrillic.has_value()) << static_cast<char>(latin);
    EXPECT_EQ(SameKeyInOtherLayout(*cyrillic), latin) << static_cast<char>(latin);
  }
}

}  // namespace
