#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vocab/BankDirectory.h"
#include "tools/BankDirectoryWriter.h"
#include "vocab/BankIndex.h"
#include "core/CodePage.h"
#include "core/DataPlaces.h"
#include "tools/DbfWriter.h"
#include "tests/vocab/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

TEST(BankText, IsComposedFromParticipantTypeNamePlaceTypeAndPlace) {
  const struct {
    const char* participant;
    const char* placeType;
    const char* marker;
    const char* expected;
  } cases[] = {
      {"10", "1", "", "РКЦ ОТДЕЛЕНИЕ 1 Г. МОСКВА"},
      {"10", "1", "+", "ОТДЕЛЕНИЕ 1 Г. МОСКВА"},
      {"10", "1", "+X", "ОТДЕЛЕНИЕ 1 Г. МОСКВА"},
      {"10", "1", " +", "РКЦ ОТДЕЛЕНИЕ 1 Г. МОСКВА"},
      {"10", "0", "", "РКЦ ОТДЕЛЕНИЕ 1  МОСКВА"},
      {"00", "2", "", "ГРКЦ ОТДЕЛЕНИЕ 1 П. МОСКВА"},
      {"32", "4", "", "Отд. ОТДЕЛЕНИЕ 1 ПГТ. МОСКВА"},
      {"72", "5", "", "ОРЦБ ОТДЕЛЕНИЕ 1 СТ-ЦА МОСКВА"},
      {"71", "7", "", "КЛ ОТДЕЛЕНИЕ 1 РП МОСКВА"},
      {"99", "3", "", " ОТДЕЛЕНИЕ 1 С. МОСКВА"},    // a code the table lacks
      {"1", "6", "", " ОТДЕЛЕНИЕ 1 АУЛ МОСКВА"},    // codes match whole
      {"10", " 7", "", "РКЦ ОТДЕЛЕНИЕ 1 РП МОСКВА"},  // leading spaces of the number
      {"10", "8", "", "РКЦ ОТДЕЛЕНИЕ 1  МОСКВА"},
      {"10", "23", "", "РКЦ ОТДЕЛЕНИЕ 1  МОСКВА"},
      {"10", "24", "", "РКЦ ОТДЕЛЕНИЕ 1  МОСКВА"},  // out of the table: no place type
      {"10", "-1", "", "РКЦ ОТДЕЛЕНИЕ 1  МОСКВА"},
      {"10", "Г", "", "РКЦ ОТДЕЛЕНИЕ 1  МОСКВА"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U(ComposeBankText(W(c.participant), W("ОТДЕЛЕНИЕ 1"), W(c.placeType), W("МОСКВА"),
                                W(c.marker))),
              c.expected)
        << "PZN " << c.participant << ", TNP " << c.placeType << ", P '" << c.marker << "'";
  }
}

TEST(BankText, IsCutAt255Characters) {
  const std::string text = ComposeBankText("20", std::string(300, 'N'), "1", "PLACE", "");
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(text.substr(0, 3), W("Б N"));
}

// A directory file with the central bank's field names, texts given in UTF-8.
std::string DirectoryFile(const std::vector<std::vector<std::string>>& utf8Rows,
                          bool withMarker = true) {
  std::vector<DbfFieldDescriptor> fields = {{"NEWNUM", 'C', 12}, {"KSNP", 'C', 24}, {"NAMEP", 'C', 45},
                                      {"NNP", 'C', 25},    {"PZN", 'C', 2},   {"TNP", 'C', 1}};
  if (withMarker) fields.push_back({"P", 'C', 1});
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : utf8Rows) {
    std::vector<std::string> encoded;
    for (const auto& cell : row) encoded.push_back(*Utf8ToCp866(cell));
    rows.push_back(encoded);
  }
  return BuildDbf(fields, rows);
}

class BankDirectoryTest : public ::testing::Test {
 protected:
  // The directory of a folder, with nothing imported; a relative folder is taken from the
  // test's home folder.
  BankDirectory From(const std::filesystem::path& voc, const TempFolder& data) const {
    return BankDirectory(voc, data.Path() / "banks", places);
  }
  void Load(const std::string& bytes) {
    folder.Write("bnkseek.dbf", bytes);
    directory = From(folder.Path(), noImport);
  }
  static std::string Name(const BankDirectory& in, std::string_view bik) {
    std::string text = "unchanged";
    in.NameByBik(bik, text);
    return U(text);
  }
  std::string Name(std::string_view bik) const { return Name(directory, bik); }
  std::string Account(std::string_view bik) const {
    std::string account = "unchanged";
    directory.AccountByBik(bik, account);
    return account;
  }

  TempFolder folder;
  TempFolder noImport;
  const DataPlaces places{folder.Path(), folder.Path()};
  BankDirectory directory;
};

TEST_F(BankDirectoryTest, ImportsCleanedFieldsInCodePage866) {
  Load(DirectoryFile({
      {"04 45 25 225", "30101 81040000\r\n0000225", "ПАО СБЕРБАНК  \r\n", "МОСКВА", "20", "1", "+"},
      {"044030653", "30101810500000000653", "ОТДЕЛЕНИЕ 1═", "САНКТ-ПЕТЕРБУРГ ", "10", "1", ""},
      {std::string("044525111\0" "9", 11), "30101810200000000111", std::string("РСХБ  \0ЧУЖОЕ", sizeof "РСХБ  \0ЧУЖОЕ" - 1),
       "МОСКВА", "20", "1", "+"},
  }));
  EXPECT_EQ(Name("044525225"), "ПАО СБЕРБАНК Г. МОСКВА") << "BIK stored with spaces";
  EXPECT_EQ(Account("044525225"), "30101810400000000225");
  EXPECT_EQ(Name("044030653"), "РКЦ ОТДЕЛЕНИЕ 1 Г. САНКТ-ПЕТЕРБУРГ")
      << "a pseudo-graphic that Windows-1251 lacks becomes a space, trimmed like one";
  EXPECT_EQ(Name("04 45 25 225"), "unchanged");
  EXPECT_EQ(Name("044525111"), "РСХБ Г. МОСКВА") << "a field ends at a NUL byte";
}

TEST_F(BankDirectoryTest, SkipsRecordsWithoutBikOrNameAndKeepsDeletedOnes) {
  std::string bytes = DirectoryFile({
      {"", "30101810400000000225", "БЕЗ БИК", "МОСКВА", "20", "1", ""},
      {"044525593", "30101810200000000593", "   ", "МОСКВА", "20", "1", ""},
      {"044525187", "30101810700000000187", "БАНК ВТБ (ПАО)", "МОСКВА", "20", "1", "+"},
  });
  const std::size_t recordSize = 1 + 12 + 24 + 45 + 25 + 2 + 1 + 1;
  bytes[32 + 32 * 7 + 1 + 2 * recordSize] = '*';
  Load(bytes);
  EXPECT_EQ(Name("044525593"), "unchanged");
  EXPECT_EQ(Account("044525593"), "unchanged");
  EXPECT_EQ(Name("044525187"), "БАНК ВТБ (ПАО) Г. МОСКВА");
}

TEST_F(BankDirectoryTest, ReadsAFileWithoutTheMarkerField) {
  Load(DirectoryFile({{"044525225", "30101810400000000225", "СБЕРБАНК", "МОСКВА", "21", "1"}}, false));
  EXPECT_EQ(Name("044525225"), "КБ СБЕРБАНК Г. МОСКВА");
}

TEST_F(BankDirectoryTest, EachDirectoryAnswersFromItsOwnFolderOnly) {
  Load(DirectoryFile({{"044525225", "30101810400000000225", "ПЕРВЫЙ", "МОСКВА", "20", "1", "+"}}));
  TempFolder other;
  other.Write("bnkseek.dbf",
              DirectoryFile({{"044525225", "30101810400000000225", "ВТОРОЙ", "МОСКВА", "20", "1", "+"}}));
  const BankDirectory second = From(other.Path(), noImport);
  EXPECT_EQ(Name("044525225"), "ПЕРВЫЙ Г. МОСКВА") << "a second directory leaves the first as it was";
  EXPECT_EQ(Name(second, "044525225"), "ВТОРОЙ Г. МОСКВА");
  EXPECT_EQ(Name(BankDirectory(), "044525225"), "unchanged") << "an empty directory knows no bank";
  const BankDirectory moved = std::move(directory);
  EXPECT_EQ(Name(moved, "044525225"), "ПЕРВЫЙ Г. МОСКВА") << "a moved directory keeps its banks";
}

TEST_F(BankDirectoryTest, FindsNothingSilentlyWhenTheFileIsMissingOrDamaged) {
  directory = From(folder.Path(), noImport);
  EXPECT_EQ(Account("044525225"), "unchanged");
  EXPECT_EQ(U(directory.Summary()), "Справочник БИК: 0 записей");
  Load("not a table");
  EXPECT_EQ(Account("044525225"), "unchanged");
}

TEST_F(BankDirectoryTest, TakesARelativeFolderFromTheHomeDirectory) {
  std::filesystem::create_directory(folder.Path() / "voc");
  folder.Write("voc/bnkseek.dbf",
               DirectoryFile({{"044525225", "30101810400000000225", "СБЕРБАНК", "МОСКВА", "20", "1", "+"}}));
  directory = From("voc", noImport);
  EXPECT_EQ(Name("044525225"), "СБЕРБАНК Г. МОСКВА");
}

TEST(BankDirectoryMemory, HoldsAtMostTwiceTheBytesOfItsTexts) {
  TempFolder folder;
  const auto file = folder.Write("bnkseek.dbf", *BuildBankDirectory(SyntheticBanks(20000, 7)));
  BankIndex index;
  ASSERT_EQ(ImportBankDirectory(file, index), 20000);
  EXPECT_LE(index.MemoryBytes(), 2 * index.TextBytes())
      << index.MemoryBytes() << " bytes for " << index.TextBytes() << " bytes of texts";
}

}  // namespace
