#include "gui/vocab/VocabularyPane.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

#include "vocab/VocabularyTable.h"
#include "qt/QtText.h"
#include "gui/help/HelpViewer.h"

VocabularyPane::VocabularyPane(QWidget* parent) : QTreeWidget(parent) {
  SetHelpPage(*this, "vocabularies");
  setColumnCount(2);
  setHeaderLabels({QStringLiteral("Значение"), QStringLiteral("Комментарий")});
  setColumnWidth(0, 140);
  setColumnWidth(1, 120);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseSelected(); });
}

bool VocabularyPane::SetVocabulary(VocabularyTable* table) {
  if (table == current_ && table != nullptr) return true;
  clear();
  if (table == nullptr) {
    if (current_ != nullptr) {
      current_ = nullptr;
      emit vocabularyChanged();
    }
    return false;
  }
  if (table->ColumnCount() == 0) {
    // Nothing to show; the list is empty now, so it shows none rather than an old table
    // it would skip refilling the next time that table comes.
    if (current_ != nullptr) {
      current_ = nullptr;
      emit vocabularyChanged();
    }
    return false;
  }
  setUpdatesEnabled(false);
  QList<QTreeWidgetItem*> items;
  items.reserve(table->RowCount());
  for (int row = 0; row < table->RowCount(); ++row) {
    const auto& cells = table->Cells(row);
    QStringList texts;
    texts << (cells.empty() ? QString() : ToQString(cells[0]));
    texts << (table->ColumnCount() >= 2 && cells.size() >= 2 ? ToQString(cells[1]) : QString());
    auto* item = new QTreeWidgetItem(texts);
    item->setToolTip(1, texts[1]);
    items << item;
  }
  addTopLevelItems(items);
  setUpdatesEnabled(true);
  current_ = table;
  emit vocabularyChanged();
  return true;
}

void VocabularyPane::SelectFirstRowIfNone() {
  if (selectedItems().isEmpty() && topLevelItemCount() > 0) topLevelItem(0)->setSelected(true);
}

void VocabularyPane::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (!event->isAutoRepeat()) enterPressed_ = true;
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void VocabularyPane::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Only an Enter pressed here chooses: the release of an Enter that closed a dialog
    // opened from the list reaches the list too.
    if (event->isAutoRepeat() || !enterPressed_) return;
    enterPressed_ = false;
    ChooseSelected();
    return;
  }
  QTreeWidget::keyReleaseEvent(event);
}

void VocabularyPane::focusOutEvent(QFocusEvent* event) {
  enterPressed_ = false;
  QTreeWidget::focusOutEvent(event);
}

void VocabularyPane::ChooseSelected() {
  const auto selected = selectedItems();
  if (selected.isEmpty() || !chooser_) return;
  const auto value = ToCp1251(selected.front()->text(0));
  if (value) chooser_(*value);
}

int VocWndColumns::ColumnCount() const { return list_.columnCount(); }

std::string VocWndColumns::ColumnCaption(int column) const {
  return ToCp1251(list_.headerItem()->text(column)).value_or(std::string());
}

int VocWndColumns::ColumnWidth(int column) const { return list_.columnWidth(column); }

void VocWndColumns::SetColumnWidth(int column, int width) { list_.setColumnWidth(column, width); }

int WidthOfTwentyDigitCode(const QWidget& list) {
  // The text, the item's margins and a little air, as the list paints a cell.
  return QFontMetrics(list.font()).horizontalAdvance(QStringLiteral("18201061201010000510")) +
         list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) * 2 + 12;
}

void VocabularyPane::KeepValueColumnWideEnough() {
  setColumnWidth(0, std::max(columnWidth(0), WidthOfTwentyDigitCode(*this)));
}
