#include "VocabularyReaderFuzzBody.h"

#include <cstdlib>
#include <string_view>

#include "CVocTable.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireRowsPadded(const CVocTable& table) {
  for (int row = 0; row < table.RowCount(); ++row)
    Require(static_cast<int>(table.Cells(row).size()) >= table.ColumnCount());
}

}  // namespace

void VocabularyReaderFuzzBody(const std::uint8_t* data, std::size_t size) {
  CVocTable first;
  first.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  RequireRowsPadded(first);
  const std::string written = first.Serialize();

  CVocTable second;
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
}
