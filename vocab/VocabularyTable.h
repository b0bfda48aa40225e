#pragma once
// One vocabulary (.vc1): Windows-1251 text, line 1 the name, line 2 the column names
// separated by TAB, then one row per line. Every TAB, CR or LF in lines 2 and on
// separates two cells, so a cell never holds one.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class VocabularyTable;

// A handle of one row: the table and the row position.
class VocabularyRow {
 public:
  VocabularyRow(VocabularyTable& table, int row) : table_(&table), row_(row) {}
  // The text of the cell at that column position; the row grows to hold it.
  std::string& Cell(int column);
  int CellCount() const;
  int Position() const { return row_; }

 private:
  VocabularyTable* table_;
  int row_;
};

class VocabularyTable {
 public:
  // False when the file cannot be read; the table is then empty with an empty name.
  bool Load(const std::filesystem::path& path);
  // Reads the bytes of a .vc1 file; any bytes are accepted.
  void Parse(std::string_view bytes);
  // Writes to the path given, or to the one loaded from, through a temporary file in the
  // same folder renamed over the old one. False (the old file untouched) when it cannot.
  bool Save(const std::filesystem::path& path = {}) const;
  // The same, with the reason of a failure for the message to the user.
  bool Save(const std::filesystem::path& path, std::error_code& error) const;
  // The file's bytes as Save writes them: CR LF line ends, rows marked deleted left out.
  std::string Serialize() const;

  const std::string& GetName() const { return name_; }
  const std::filesystem::path& GetPath() const { return path_; }

  int ColumnCount() const { return static_cast<int>(columnNames_.size()); }
  const std::string& ColumnName(int column) const;
  int ColumnIndex(std::string_view name) const;

  int RowCount() const { return static_cast<int>(rows_.size()); }
  VocabularyRow GetRow(int row) { return VocabularyRow(*this, row); }
  const std::vector<std::string>& Cells(int row) const;
  VocabularyRow AddRow();

  void MarkRowDeleted(int row) { deleted_.insert(row); }
  void RemoveDeletedRows();
  // First row with at least one cell whose cells equal the texts of every named column;
  // -1 when none, or when a name is not a column of the table.
  int FindRow(const std::map<std::string, std::string, std::less<>>& values) const;

 private:
  friend class VocabularyRow;

  void Reset();

  std::map<std::string, int, std::less<>> columnIndex_;
  std::vector<std::vector<std::string>> rows_;
  std::string name_;
  std::set<int> deleted_;
  std::filesystem::path path_;
  std::vector<std::string> columnNames_;
};
