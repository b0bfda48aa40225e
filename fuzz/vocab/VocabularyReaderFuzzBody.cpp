#include "fuzz/vocab/VocabularyReaderFuzzBody.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <string_view>

#include "vocab/VocabularyTable.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireRowsPadded(const VocabularyTable& table) {
  for (int row = 0; row < table.RowCount(); ++row)
    Require(static_cast<int>(table.Cells(row).size()) >= table.ColumnCount());
}

}  // namespace

void VocabularyReaderFuzzBody(const std::uint8_t* data, std::size_t size) {
  VocabularyTable first;
  first.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  RequireRowsPadded(first);
  const std::string written = first.Serialize();

  VocabularyTable second;
  second.Parse(written);
  RequireRowsPadded(second);
  Require(second.GetName() == first.GetName());
  Require(second.RowCount() == first.RowCount());
  for (int row = 0; row < first.RowCount(); ++row) Require(second.Cells(row) == first.Cells(row));
  // A table without a column line comes back with one empty column; the rest is equal.
  if (first.ColumnCount() > 0) {
    Require(second.ColumnCount() == first.ColumnCount());
    for (int column = 0; column < first.ColumnCount(); ++column)
      Require(second.ColumnName(column) == first.ColumnName(column));
  }
  Require(second.Serialize() == written);

  // Every row is found again by the cells of its columns, unless an earlier row has them too.
  for (int row = 0; row < first.RowCount() && row < 64; ++row) {
    std::map<std::string, std::string, std::less<>> values;
    const auto& cells = first.Cells(row);
    for (int column = 0; column < first.ColumnCount(); ++column)
      values[first.ColumnName(column)] = cells[static_cast<std::size_t>(column)];
    const int found = first.FindRow(values);
    if (first.ColumnCount() > 0 && first.ColumnIndex(first.ColumnName(0)) == 0 && values.size() ==
        static_cast<std::size_t>(first.ColumnCount()))
      Require(found >= 0 && found <= row);
  }
  Require(first.FindRow({{std::string("\x01no such column"), std::string()}}) == -1);

  // Every other row deleted; a new row grows to the cell written; the file round trip
  // through the safe writer and reader keeps the bytes.
  const int rows = first.RowCount();
  for (int row = 0; row < rows; row += 2) first.MarkRowDeleted(row);
  first.RemoveDeletedRows();
  Require(first.RowCount() == rows / 2);
  VocabularyRow added = first.AddRow();
  added.Cell(first.ColumnCount() + 1) = "x";
  Require(added.CellCount() >= first.ColumnCount() + 2);
  static const std::filesystem::path file = [] {
    char pattern[] = "/tmp/vyr-vocabulary-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    return std::filesystem::path(pattern) / "table.vc1";
  }();
  std::error_code error;
  Require(first.Save(file, error));
  VocabularyTable third;
  Require(third.Load(file));
  Require(third.Serialize() == first.Serialize());
  Require(third.GetPath() == file);
}
