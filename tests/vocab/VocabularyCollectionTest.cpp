#include <gtest/gtest.h>

#include <algorithm>

#include "vocab/VocabularyCollection.h"
#include "tests/vocab/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

class VocCollectionTest : public ::testing::Test {
 protected:
  void Add(std::string_view fileName, std::string_view utf8Name, std::string_view row = "x") {
    folder.Write(fileName, W(utf8Name) + "\r\n" + W("Значение\tКомментарий") + "\r\n" + std::string(row) + "\r\n");
  }
  std::string Pattern(std::string_view wildcard = "*.vc1") const {
    return (folder.Path() / wildcard).string();
  }
  TempFolder folder;
  VocabularyCollection collection;
};

TEST_F(VocCollectionTest, FindsAVocabularyByItsFirstLineNotItsFileName) {
  Add("kbk.vc1", "Код КБК");
  collection.LoadAll(Pattern());
  ASSERT_NE(collection.Find(W("Код КБК")), nullptr);
  EXPECT_EQ(collection.Find(W("Код КБК"))->GetPath(), folder.Path() / "kbk.vc1");
  EXPECT_EQ(collection.Find("kbk"), nullptr);
  EXPECT_EQ(collection.Find(W("код кбк")), nullptr) << "names compare with letter case";
}

TEST_F(VocCollectionTest, LetsTheFileLaterByNameWinForOneVocabularyName) {
  Add("b.vc1", "Статус", "from-b");
  Add("a.vc1", "Статус", "from-a");
  collection.LoadAll(Pattern());
  ASSERT_EQ(collection.Size(), 1u);
  EXPECT_EQ(collection.Find(W("Статус"))->Cells(0)[0], "from-b");
}

TEST_F(VocCollectionTest, LoadsOnlyFilesMatchingTheWildcard) {
  Add("status.vc1", "Статус");
  Add("KBK.VC1", "Код КБК");
  Add("notes.txt", "Заметки");
  std::filesystem::create_directory(folder.Path() / "folder.vc1");
  collection.LoadAll(Pattern());
  EXPECT_EQ(collection.Size(), 2u);
  EXPECT_NE(collection.Find(W("Код КБК")), nullptr) << "the extension matches in any letter case";
  EXPECT_EQ(collection.Find(W("Заметки")), nullptr);
}

TEST_F(VocCollectionTest, AcceptsBackslashesInThePattern) {
  Add("status.vc1", "Статус");
  std::string pattern = Pattern("*.vc1");
  std::replace(pattern.begin(), pattern.end(), '/', '\\');
  collection.LoadAll(pattern);
  EXPECT_NE(collection.Find(W("Статус")), nullptr);
}

TEST_F(VocCollectionTest, IsEmptyForAMissingFolderAnEmptyPatternOrNoMatch) {
  Add("status.vc1", "Статус");
  for (const std::string& pattern : {(folder.Path() / "missing" / "*.vc1").string(), std::string(),
                                    Pattern("*.vc2")}) {
    collection.LoadAll(Pattern());
    ASSERT_EQ(collection.Size(), 1u);
    collection.LoadAll(pattern);
    EXPECT_EQ(collection.Size(), 0u) << "'" << pattern << "' replaces the contents";
    EXPECT_EQ(collection.Find(W("Статус")), nullptr);
  }
}

TEST_F(VocCollectionTest, EntersAnEmptyFileUnderTheEmptyName) {
  folder.Write("empty.vc1", "");
  collection.LoadAll(Pattern());
  ASSERT_NE(collection.Find(""), nullptr);
  EXPECT_EQ(collection.Find("")->RowCount(), 0);
}

}  // namespace
