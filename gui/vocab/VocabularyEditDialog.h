#pragma once
// One vocabulary row in edit: a label with the column name and an edit with the cell's
// text per column, twelve columns at most. The rows not needed are hidden and the
// dialog is shorter by their pitch.

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QPushButton;

class VocabularyEditDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxRows = 12;

  // `values` holds the texts shown at opening, one per column in column order (Windows-1251);
  // missing ones show empty.
  VocabularyEditDialog(std::vector<std::string> columnNames, std::vector<std::string> values, QWidget* parent = nullptr);

  // After OK: the texts entered, one per column; columns beyond the twelfth keep the
  // texts given at opening.
  const std::vector<std::string>& Values() const { return values_; }

  int RowsShown() const { return rows_; }
  QLineEdit* Edit(int row) const;
  QPushButton* OkButton() const { return ok_; }

  void accept() override;

 private:
  std::vector<std::string> columnNames_;
  std::vector<std::string> values_;
  int rows_ = 0;
  std::vector<QLineEdit*> edits_;
  QPushButton* ok_ = nullptr;
};
