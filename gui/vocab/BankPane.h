#pragma once
// The «Банки» view of the vocabulary pane: a search line over the directory of banks in
// use (BIK, name, city, as you type) and the banks found; Enter or a double click hands
// the chosen bank's BIK to the chooser.

#include <QWidget>

#include <functional>
#include <string>

class BankDirectory;
class QLabel;
class QLineEdit;
class QTreeWidget;

class BankPane : public QWidget {
  Q_OBJECT
 public:
  // Banks shown at most: the search line narrows a longer list.
  static constexpr int kShownBanks = 300;

  // Searches `directory`, the one in use, which outlives the pane.
  explicit BankPane(const BankDirectory& directory, QWidget* parent = nullptr);

  void SetChooser(std::function<void(const std::string& bik)> chooser) { chooser_ = std::move(chooser); }
  // The search line gets the focus; the list shows what it finds in the directory in use.
  void FocusSearch();
  // Searches again (the directory in use changed).
  void Refresh();

  QLineEdit* SearchLine() const { return search_; }
  QTreeWidget* List() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Search();
  void ShowNote();
  void ChooseCurrent();

  const BankDirectory& directory_;
  QLineEdit* search_;
  QTreeWidget* list_;
  QLabel* note_;
  std::function<void(const std::string&)> chooser_;
};
