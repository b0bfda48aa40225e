#include <gtest/gtest.h>

#include <sys/stat.h>

#include "vocab/VocabularyTable.h"
#include "tests/vocab/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

using Cells = std::vector<std::string>;

class VocTableTest : public ::testing::Test {
 protected:
  std::filesystem::path WriteUtf8(std::string_view name, std::string_view utf8) {
    return folder.Write(name, W(utf8));
  }
  TempFolder folder;
  VocabularyTable table;
};

TEST_F(VocTableTest, LoadsNameColumnsAndRows) {
  ASSERT_TRUE(table.Load(WriteUtf8("okato.vc1", "Код ОКАТО\r\nЗначение\tКомментарий\r\n45\tМосква\r\n")));
  EXPECT_EQ(U(table.GetName()), "Код ОКАТО");
  ASSERT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(U(table.ColumnName(0)), "Значение");
  EXPECT_EQ(U(table.ColumnName(1)), "Комментарий");
  EXPECT_EQ(table.ColumnIndex(W("Комментарий")), 1);
  EXPECT_EQ(table.ColumnIndex(W("комментарий")), -1);
  ASSERT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.Cells(0), (Cells{"45", W("Москва")}));
  EXPECT_EQ(table.GetPath(), folder.Path() / "okato.vc1");
}

TEST_F(VocTableTest, SplitsRowsIntoCellsAndPadsShortOnes) {
  const struct {
    const char* line;
    Cells cells;
  } cases[] = {
      {"45", {"45", ""}},
      {"", {"", ""}},
      {"\t\t\t", {"", "", "", ""}},
      {"x\ty\tz", {"x", "y", "z"}},
      {"a\rb", {"a", "b"}},  // a lone CR separates cells like a TAB
  };
  for (const auto& c : cases) {
    table.Parse(std::string("N\nA\tB\n") + c.line + "\n");
    ASSERT_EQ(table.RowCount(), 1) << "line '" << c.line << "'";
    EXPECT_EQ(table.Cells(0), c.cells) << "line '" << c.line << "'";
  }
}

TEST_F(VocTableTest, ReadsTheEdgesOfAFile) {
  const struct {
    const char* bytes;
    const char* name;
    int columns;
    int rows;
  } cases[] = {
      {"", "", 0, 0},
      {"Name", "Name", 0, 0},
      {"Name\r\n", "Name", 0, 0},
      {"Name\r\n\r\n", "Name", 1, 0},
      {"Name\nA\tA\n", "Name", 2, 0},
      {"Name\nA\n1\n2", "Name", 1, 2},  // no final line break
      {"Name\nA\n1\n\n", "Name", 1, 2},  // an empty line is an empty row
  };
  for (const auto& c : cases) {
    table.Parse(c.bytes);
    EXPECT_EQ(table.GetName(), c.name) << "'" << c.bytes << "'";
    EXPECT_EQ(table.ColumnCount(), c.columns) << "'" << c.bytes << "'";
    EXPECT_EQ(table.RowCount(), c.rows) << "'" << c.bytes << "'";
  }
  table.Parse("N\nA\tA\n");
  EXPECT_EQ(table.ColumnIndex("A"), 1) << "of duplicate column names the later wins";
}

TEST_F(VocTableTest, SavesWithCrLfPaddedRowsAndAFinalLineBreak) {
  const auto path = WriteUtf8("s.vc1", "Статус\nЗначение\tКомментарий\n01\n02\tагент\nx\ty\tz");
  ASSERT_TRUE(table.Load(path));
  ASSERT_TRUE(table.Save());
  EXPECT_EQ(U(TempFolder::Read(path)),
            "Статус\r\nЗначение\tКомментарий\r\n01\t\r\n02\tагент\r\nx\ty\tz\r\n");

  VocabularyTable again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_EQ(again.GetName(), table.GetName());
  ASSERT_EQ(again.RowCount(), table.RowCount());
  for (int row = 0; row < table.RowCount(); ++row) EXPECT_EQ(again.Cells(row), table.Cells(row));
}

TEST_F(VocTableTest, WritesEditedCellsAndAddedRows) {
  const auto path = WriteUtf8("k.vc1", "Код КБК\r\nЗначение\tКомментарий\r\n0\tнет\r\n");
  ASSERT_TRUE(table.Load(path));
  table.GetRow(0).Cell(1) = W("не указывается");
  VocabularyRow added = table.AddRow();
  EXPECT_EQ(added.CellCount(), 2);
  added.Cell(0) = "18201061201010000510";
  ASSERT_TRUE(table.Save(folder.Path() / "copy.vc1"));
  EXPECT_EQ(U(TempFolder::Read(folder.Path() / "copy.vc1")),
            "Код КБК\r\nЗначение\tКомментарий\r\n0\tне указывается\r\n18201061201010000510\t\r\n");
  EXPECT_EQ(U(TempFolder::Read(path)), "Код КБК\r\nЗначение\tКомментарий\r\n0\tнет\r\n")
      << "saving elsewhere leaves the loaded file alone";
}

TEST_F(VocTableTest, LeavesMarkedRowsOutOfTheFileAndRemovesThemOnRequest) {
  const auto path = folder.Write("d.vc1", "N\r\nA\r\nr0\r\nr1\r\nr2\r\n");
  ASSERT_TRUE(table.Load(path));
  table.MarkRowDeleted(1);
  table.MarkRowDeleted(1);
  table.MarkRowDeleted(7);
  ASSERT_TRUE(table.Save());
  EXPECT_EQ(TempFolder::Read(path), "N\r\nA\r\nr0\r\nr2\r\n");
  EXPECT_EQ(table.RowCount(), 3) << "saving removes no row from the table";
  table.RemoveDeletedRows();
  ASSERT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.Cells(1), Cells{"r2"});
  ASSERT_TRUE(table.Save());
  EXPECT_EQ(TempFolder::Read(path), "N\r\nA\r\nr0\r\nr2\r\n");
}

TEST_F(VocTableTest, FindsTheFirstRowMatchingEveryNamedColumn) {
  table.Parse("N\nINN\tNAME\tBANK\n1\tA\tX\n2\tB\tX\n2\tB\tY\n\n");
  const struct {
    std::map<std::string, std::string, std::less<>> values;
    int row;
  } cases[] = {
      {{{"INN", "2"}}, 1},
      {{{"INN", "2"}, {"BANK", "Y"}}, 2},
      {{{"INN", "2"}, {"BANK", "y"}}, -1},
      {{{"INN", "1"}, {"NOSUCH", "A"}}, -1},  // an unknown column fails the whole lookup
      {{{"INN", ""}}, 3},
      {{}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(table.FindRow(c.values), c.row);
}

TEST_F(VocTableTest, ReportsAFileThatCannotBeReadAndLeavesTheTableEmpty) {
  table.Parse("N\nA\nrow\n");
  EXPECT_FALSE(table.Load(folder.Path() / "missing.vc1"));
  EXPECT_EQ(table.GetName(), "");
  EXPECT_EQ(table.ColumnCount(), 0);
  EXPECT_EQ(table.RowCount(), 0);
}

TEST_F(VocTableTest, ReportsAFailedSaveAndLeavesNoTemporaryFileBehind) {
  table.Parse("N\nA\nrow\n");
  EXPECT_FALSE(table.Save()) << "a table that was never loaded has no path";
  std::error_code error;
  EXPECT_FALSE(table.Save(folder.Path() / "no-such-folder" / "x.vc1", error));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory) << "the reason goes to the caller";
  std::filesystem::create_directory(folder.Path() / "busy.vc1");
  EXPECT_FALSE(table.Save(folder.Path() / "busy.vc1")) << "a folder stands where the file should go";
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(VocTableTest, ReplacesTheFileWholeAndKeepsItsPermissions) {
  const auto path = folder.Write("p.vc1", "Old\r\nA\r\nold row\r\n");
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(table.Load(path));
  table.GetRow(0).Cell(0) = "new row";
  ASSERT_TRUE(table.Save());
  EXPECT_EQ(TempFolder::Read(path), "Old\r\nA\r\nnew row\r\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
