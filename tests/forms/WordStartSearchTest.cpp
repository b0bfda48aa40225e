#include <gtest/gtest.h>

#include <string>

#include "forms/WordStartSearch.h"
#include "tests/common/TestText.h"

namespace {

struct SearchCase {
  const char* typed;
  const char* name;
  bool found;
};

// Every typed word begins a word of the name, in any order; quotes, punctuation, letter case
// and a typed legal form aside.
TEST(WordStartSearch, FindsANameByTheStartsOfItsWordsWhateverIsTypedAround) {
  const char* const kRomashka = "ООО \"Ромашка-Север\"";
  const SearchCase cases[] = {
      {"Ром", kRomashka, true},
      {"ООО Ром", kRomashka, true},
      {"ООО \"Ром", kRomashka, true},
      {"Ромашка-Север", kRomashka, true},
      {"ром сев", kRomashka, true},
      {"сев ром", kRomashka, true},
      {"РОМАШКА", kRomashka, true},
      {"«ромашка»", kRomashka, true},
      {"ПАО Ромашка", kRomashka, true},  // the legal form typed need not be the name's
      {"ип ромашка, север.", kRomashka, true},
      {"ООО", kRomashka, true},  // a legal form alone is looked for
      {"ИП", kRomashka, false},
      {"ИП", "ИП Иванов Иван Иванович", true},
      {"ром юг", kRomashka, false},
      {"машка", kRomashka, false},  // not the start of a word
      {"Ромашкаа", kRomashka, false},
      {"ромсев", kRomashka, false},
      {"ёлка", "АО «Елка и Ко»", true},  // Ё as Е
      {"елка", "АО «Ёлка»", true},
      {"ёлка", "АО «ЁЛКА»", true},
      {"торг волг", "Общество с ограниченной ответственностью «Торговый дом «Волга»»", true},
      {"д'арт", "ООО «Д'Артаньян»", true},
      {"abc", "ООО «ABC Трейд»", true},
      {"№ 2", "ООО «Ромашка» филиал № 2", true},
  };
  for (const SearchCase& c : cases)
    EXPECT_EQ(WordStartSearch(W(c.typed)).Matches({W(c.name)}), c.found) << c.typed << " in " << c.name;
}

TEST(WordStartSearch, FindsTheStartOfAnInnOrAnAccountBesideTheName) {
  const std::string name = W("ООО «Лютик»");
  const std::string inn = "7725123456";
  const std::string account = "40702810400000004583";
  const SearchCase cases[] = {
      {"7725", nullptr, true},
      {"40702", nullptr, true},
      {"40702 810 4", nullptr, true},  // typed in groups
      {"40702-810", nullptr, true},
      {"лют 7725", nullptr, true},
      {"лют 7726", nullptr, false},
      {"725", nullptr, false},
      {"40702 811", nullptr, false},
  };
  for (const SearchCase& c : cases)
    EXPECT_EQ(WordStartSearch(W(c.typed)).Matches({name, inn, account}), c.found) << c.typed;
}

TEST(WordStartSearch, WithNothingButBlanksAndMarksTypedFindsEverything) {
  for (const char* typed : {"", "  ", "\" , -", "«»"}) {
    const WordStartSearch search(W(typed));
    EXPECT_TRUE(search.Empty()) << typed;
    EXPECT_TRUE(search.Matches({W("ООО «Лютик»")})) << typed;
    EXPECT_TRUE(search.Matches({})) << typed;
  }
  EXPECT_FALSE(WordStartSearch("a").Matches({})) << "a word typed needs a text to find it in";
}

TEST(WordStartSearch, KnowsTheLegalFormsByTheirAbbreviationsInCapitals) {
  for (const char* form : {"ООО", "АО", "ПАО", "ЗАО", "ОАО", "ИП", "НКО"}) EXPECT_TRUE(IsLegalFormWord(W(form))) << form;
  for (const char* word : {"ОО", "РОМАШКА", "ооо", ""}) EXPECT_FALSE(IsLegalFormWord(W(word))) << word;
}

}  // namespace
