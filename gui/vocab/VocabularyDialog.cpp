#include "gui/vocab/VocabularyDialog.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "gui/vocab/VocabularyPane.h"
#include "gui/vocab/VocabularyEditDialog.h"
#include "gui/widgets/AppDialog.h"
#include "qt/QtText.h"
#include "gui/help/HelpViewer.h"

QString VocabularyCaption(const std::string& name) {
  const QString shown = ToQString(name);
  return shown == QStringLiteral("Код ОКАТО") ? QStringLiteral("Код ОКТМО") : shown;
}

namespace {
constexpr int kLayoutId = 145;
constexpr int kListControl = 1037;
constexpr int kAddButton = 1032;
constexpr int kDeleteButton = 1033;
constexpr int kChangeButton = 1036;
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;
}  // namespace

VocabularyDialog::VocabularyDialog(VocabularyTable* vocabulary, QWidget* parent) : QDialog(parent), vocabulary_(vocabulary) {
  SetHelpPage(*this, "vocabularies");
  if (vocabulary) {
    const int kept = std::min(vocabulary->ColumnCount(), kMaxColumnNames);
    for (int column = 0; column < kept; ++column)
      columnNames_.push_back(vocabulary->ColumnName(column).substr(0, kMaxColumnNameLength));
  }
  editRow_ = [this](const std::vector<std::string>& names, std::vector<std::string>& values) {
    VocabularyEditDialog dialog(names, values, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  };

  const auto dialog = BuildAppDialog(*this, kLayoutId);
  if (!dialog) return;
  const BuiltDialog& built = *dialog;
  if (vocabulary_) setWindowTitle(VocabularyCaption(vocabulary_->GetName()));
  list_ = qobject_cast<QTreeWidget*>(built.Control(kListControl));
  const auto connectButton = [&](int id, auto slot) {
    auto* button = qobject_cast<QPushButton*>(built.Control(id));
    if (button) connect(button, &QPushButton::clicked, this, slot);
    return button;
  };
  connectButton(kAddButton, &VocabularyDialog::OnAdd);
  connectButton(kDeleteButton, &VocabularyDialog::OnDelete);
  connectButton(kChangeButton, &VocabularyDialog::OnChange);
  if (QPushButton* ok = connectButton(kOkButton, &VocabularyDialog::accept)) ok->setDefault(true);
  connectButton(kCancelButton, &VocabularyDialog::reject);
  if (list_ == nullptr) return;
  // A double click on a line changes it, as "Изменить" does.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &VocabularyDialog::OnChange);
  list_->installEventFilter(this);

  if (vocabulary_) {
    QStringList headers;
    for (const std::string& name : columnNames_) headers << ToQString(name);
    list_->setColumnCount(static_cast<int>(headers.size()));
    list_->setHeaderLabels(headers);
    const int width = QFontMetrics(list_->font()).horizontalAdvance(QString(14, QChar(0x0448)));  // "ш"
    for (int column = 0; column < list_->columnCount(); ++column) {
      // The value column takes a 20-digit budget code whole.
      list_->setColumnWidth(column, column == 0 ? std::max(width, WidthOfTwentyDigitCode(*list_)) : width);
      list_->headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (int row = 0; row < vocabulary_->RowCount(); ++row) ShowRow(row);
  }
  list_->setFocus(Qt::OtherFocusReason);
}

bool VocabularyDialog::eventFilter(QObject* watched, QEvent* event) {
  // With no line selected, the first move key selects the first line instead of moving
  // past it, so the keyboard reaches every line the buttons act on.
  if (watched == list_ && event->type() == QEvent::KeyPress && list_->selectedItems().isEmpty() &&
      list_->topLevelItemCount() > 0) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Down:
      case Qt::Key_Up:
      case Qt::Key_Home:
      case Qt::Key_PageDown:
      case Qt::Key_PageUp:
        list_->setCurrentItem(list_->topLevelItem(0));
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

int VocabularyDialog::SelectedRow() const {
  if (list_ == nullptr) return -1;
  const auto selected = list_->selectedItems();
  return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
}

void VocabularyDialog::ShowRow(int row) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  if (item == nullptr) {
    item = new QTreeWidgetItem;
    list_->insertTopLevelItem(row, item);
  }
  const auto& cells = vocabulary_->Cells(row);
  for (int column = 0; column < list_->columnCount(); ++column) {
    const QString text =
        column < static_cast<int>(cells.size()) ? ToQString(cells[static_cast<std::size_t>(column)]) : QString();
    item->setText(column, text);
    // The columns are narrower than a budget code; the tooltip shows a cut cell whole.
    item->setToolTip(column, text);
  }
}

std::vector<std::string> VocabularyDialog::RowValues(int row) const {
  std::vector<std::string> values(columnNames_.size());
  if (row < 0) return values;
  const auto& cells = vocabulary_->Cells(row);
  for (std::size_t column = 0; column < values.size() && column < cells.size(); ++column)
    values[column] = cells[column];
  return values;
}

void VocabularyDialog::TakeValues(int row, const std::vector<std::string>& values) {
  VocabularyRow cells = vocabulary_->GetRow(row);
  const std::size_t shown = std::min<std::size_t>(columnNames_.size(), VocabularyEditDialog::kMaxRows);
  for (std::size_t column = 0; column < shown && column < values.size(); ++column)
    cells.Cell(static_cast<int>(column)) = values[column];
}

void VocabularyDialog::OnAdd() {
  if (!vocabulary_ || list_ == nullptr) return;
  std::vector<std::string> values = RowValues(-1);
  if (!editRow_(columnNames_, values)) return;
  const int row = vocabulary_->AddRow().Position();
  TakeValues(row, values);
  ShowRow(row);
  list_->setCurrentItem(list_->topLevelItem(row));
}

void VocabularyDialog::OnDelete() {
  if (!vocabulary_) return;
  const int row = SelectedRow();
  if (row < 0) return;
  vocabulary_->MarkRowDeleted(row);
  delete list_->takeTopLevelItem(row);
  vocabulary_->RemoveDeletedRows();
}

void VocabularyDialog::OnChange() {
  if (!vocabulary_) return;
  const int row = SelectedRow();
  if (row < 0) return;
  std::vector<std::string> values = RowValues(row);
  if (!editRow_(columnNames_, values)) return;
  TakeValues(row, values);
  ShowRow(row);
}
