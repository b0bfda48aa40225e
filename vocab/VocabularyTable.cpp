#include "vocab/VocabularyTable.h"

#include <stdexcept>

#include "core/FileAccess.h"

namespace {

const std::string kNoText;
const std::vector<std::string> kNoCells;

bool IsCellSeparator(char c) { return c == '\t' || c == '\r' || c == '\n'; }

std::vector<std::string> SplitCells(std::string_view line) {
  std::vector<std::string> cells(1);
  for (char c : line) {
    if (IsCellSeparator(c)) cells.emplace_back();
    else cells.back() += c;
  }
  return cells;
}

// Cuts the next LF-ended line off text; a CR before the LF belongs to the line break.
std::string_view TakeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::string& VocabularyRow::Cell(int column) {
  auto& cells = table_->rows_.at(static_cast<std::size_t>(row_));
  if (column < 0) throw std::out_of_range("vocabulary column");
  if (static_cast<std::size_t>(column) >= cells.size()) cells.resize(static_cast<std::size_t>(column) + 1);
  return cells[static_cast<std::size_t>(column)];
}

int VocabularyRow::CellCount() const { return static_cast<int>(table_->Cells(row_).size()); }

void VocabularyTable::Reset() {
  columnIndex_.clear();
  rows_.clear();
  name_.clear();
  deleted_.clear();
  path_.clear();
  columnNames_.clear();
}

bool VocabularyTable::Load(const std::filesystem::path& path) {
  Reset();
  std::error_code error;
  const auto bytes = ReadWholeFile(path, error);
  if (!bytes) return false;
  Parse(*bytes);
  path_ = path;
  return true;
}

void VocabularyTable::Parse(std::string_view bytes) {
  Reset();
  if (bytes.empty()) return;
  name_ = TakeLine(bytes);
  if (bytes.empty()) return;  // no line of column names
  columnNames_ = SplitCells(TakeLine(bytes));
  for (std::size_t i = 0; i < columnNames_.size(); ++i)
    columnIndex_[columnNames_[i]] = static_cast<int>(i);  // a later duplicate wins
  while (!bytes.empty()) {
    auto cells = SplitCells(TakeLine(bytes));
    if (cells.size() < columnNames_.size()) cells.resize(columnNames_.size());
    rows_.push_back(std::move(cells));
  }
}

std::string VocabularyTable::Serialize() const {
  std::string out;
  const auto appendLine = [&out](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out += '\t';
      out += cells[i];
    }
    out += "\r\n";
  };
  out += name_;
  out += "\r\n";
  appendLine(columnNames_);
  for (std::size_t row = 0; row < rows_.size(); ++row)
    if (!deleted_.count(static_cast<int>(row))) appendLine(rows_[row]);
  return out;
}

bool VocabularyTable::Save(const std::filesystem::path& path) const {
  std::error_code error;
  return Save(path, error);
}

bool VocabularyTable::Save(const std::filesystem::path& path, std::error_code& error) const {
  const std::filesystem::path& target = path.empty() ? path_ : path;
  if (target.empty()) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  // Replaced whole through a temporary file, so a crash or a full disk never leaves a
  // half-written vocabulary.
  error = ReplaceFileContents(target, Serialize());
  return !error;
}

const std::string& VocabularyTable::ColumnName(int column) const {
  if (column < 0 || column >= ColumnCount()) return kNoText;
  return columnNames_[static_cast<std::size_t>(column)];
}

int VocabularyTable::ColumnIndex(std::string_view name) const {
  const auto found = columnIndex_.find(name);
  return found == columnIndex_.end() ? -1 : found->second;
}

const std::vector<std::string>& VocabularyTable::Cells(int row) const {
  if (row < 0 || row >= RowCount()) return kNoCells;
  return rows_[static_cast<std::size_t>(row)];
}

VocabularyRow VocabularyTable::AddRow() {
  rows_.emplace_back(columnNames_.size());
  return VocabularyRow(*this, RowCount() - 1);
}

void VocabularyTable::RemoveDeletedRows() {
  std::vector<std::vector<std::string>> kept;
  kept.reserve(rows_.size());
  for (std::size_t row = 0; row < rows_.size(); ++row)
    if (!deleted_.count(static_cast<int>(row))) kept.push_back(std::move(rows_[row]));
  rows_ = std::move(kept);
  deleted_.clear();
}

int VocabularyTable::FindRow(const std::map<std::string, std::string, std::less<>>& values) const {
  std::vector<std::pair<std::size_t, const std::string*>> wanted;
  for (const auto& [column, text] : values) {
    const int position = ColumnIndex(column);
    if (position < 0) return -1;
    wanted.emplace_back(static_cast<std::size_t>(position), &text);
  }
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    const auto& cells = rows_[row];
    if (cells.empty()) continue;
    bool match = true;
    for (const auto& [position, text] : wanted)
      if (position >= cells.size() || cells[position] != *text) {
        match = false;
        break;
      }
    if (match) return static_cast<int>(row);
  }
  return -1;
}
