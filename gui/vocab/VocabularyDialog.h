#pragma once
// The vocabulary editor: every row of one vocabulary in a list, with "Добавить",
// "Удалить" and "Изменить". Every change acts on the vocabulary in memory at once;
// after OK the caller writes it to its file. After Cancel the changes stay in memory
// and reach the file with the next OK on the same vocabulary.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "vocab/VocabularyTable.h"

// A vocabulary's name as the window shows it: the file of field 105 keeps its older name
// «Код ОКАТО», the field is ОКТМО.
QString VocabularyCaption(const std::string& name);

class QPushButton;
class QTreeWidget;

class VocabularyDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxColumnNames = 15;
  static constexpr int kMaxColumnNameLength = 127;

  // Edits one row: the column names and the texts of its cells in; true with the texts
  // entered when the user confirmed.
  using RowEditor = std::function<bool(const std::vector<std::string>& columnNames, std::vector<std::string>& values)>;

  // With no vocabulary the list stays empty and the buttons change nothing.
  explicit VocabularyDialog(VocabularyTable* vocabulary, QWidget* parent = nullptr);

  // The vocabulary edited, with the changes made so far, or null when the dialog has none.
  const VocabularyTable* Edited() const { return vocabulary_; }
  // The column names the editor works with: the first fifteen, each cut to 127 characters.
  const std::vector<std::string>& ColumnNames() const { return columnNames_; }
  QTreeWidget* List() const { return list_; }

  // Replaces the row dialog (VocabularyEditDialog) by another editor, for instance in tests.
  void SetRowEditor(RowEditor editor) { editRow_ = std::move(editor); }

  void OnAdd();
  void OnDelete();
  void OnChange();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int SelectedRow() const;
  void ShowRow(int row);
  // The texts a row editor gets for the row (empty for a new row).
  std::vector<std::string> RowValues(int row) const;
  // Puts the entered texts into the row's cells; only the columns the row dialog shows.
  void TakeValues(int row, const std::vector<std::string>& values);

  VocabularyTable* vocabulary_ = nullptr;
  std::vector<std::string> columnNames_;
  QTreeWidget* list_ = nullptr;
  RowEditor editRow_;
};
