#pragma once
// The vocabulary pane: the rows of the vocabulary that belongs to the form field that
// last had the focus, value and comment. Choosing a line (double click or Enter) hands
// its value to the chooser callback.

#include <QTreeWidget>

#include <functional>
#include <string>

#include "core/Settings.h"

class VocabularyTable;

class VocabularyPane : public QTreeWidget {
  Q_OBJECT
 public:
  explicit VocabularyPane(QWidget* parent = nullptr);

  // Shows the table (or none, which empties the list). The same table again changes
  // nothing, so selection and scroll position stay. False when nothing is shown.
  bool SetVocabulary(VocabularyTable* table);
  VocabularyTable* GetVocabulary() const { return current_; }

  // Called with the chosen line's value (Windows-1251).
  void SetChooser(std::function<void(const std::string& value)> chooser) { chooser_ = std::move(chooser); }

  // Selects the first line when none is selected and there is one.
  void SelectFirstRowIfNone();
  // The value column at least as wide as a 20-digit budget code, whatever width was kept.
  void KeepValueColumnWideEnough();

 signals:
  // The vocabulary shown became another one, or none.
  void vocabularyChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ChooseSelected();

  VocabularyTable* current_ = nullptr;
  bool enterPressed_ = false;  // an Enter went down while the list had the focus
  std::function<void(const std::string&)> chooser_;
};

// The list's columns as ListColumnWidths sees them.
// The width a list's column needs for a 20-digit budget code.
int WidthOfTwentyDigitCode(const QWidget& list);

class VocWndColumns : public ColumnList {
 public:
  explicit VocWndColumns(QTreeWidget& list) : list_(list) {}
  int ColumnCount() const override;
  std::string ColumnCaption(int column) const override;
  int ColumnWidth(int column) const override;
  void SetColumnWidth(int column, int width) override;

 private:
  QTreeWidget& list_;
};
