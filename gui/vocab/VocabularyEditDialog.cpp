#include "gui/vocab/VocabularyEditDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>

#include "gui/widgets/AppDialog.h"
#include "qt/QtText.h"

namespace {
constexpr int kLayoutId = 146;
constexpr int kFirstLabel = 1038;
constexpr int kFirstEdit = 1000;
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;

// A cell cannot hold a TAB or a line break: in the file they separate cells and rows.
std::string CellText(const QString& text) {
  std::string cell = ToCp1251(text).value_or(std::string());
  std::replace_if(cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return cell;
}
}  // namespace

VocabularyEditDialog::VocabularyEditDialog(std::vector<std::string> columnNames, std::vector<std::string> values, QWidget* parent)
    : QDialog(parent), columnNames_(std::move(columnNames)), values_(std::move(values)) {
  rows_ = std::min(static_cast<int>(columnNames_.size()), kMaxRows);
  if (values_.size() < columnNames_.size()) values_.resize(columnNames_.size());
  // Refused input is shown beside the edit that refused it.
  const auto dialog = BuildAppDialog(*this, kLayoutId, [this](const QString& message) {
    if (QWidget* edit = focusWidget()) QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), message, edit);
  });
  if (!dialog) return;
  const BuiltDialog& built = *dialog;
  for (int row = 0; row < kMaxRows; ++row) {
    auto* label = qobject_cast<QLabel*>(built.Control(kFirstLabel + row));
    auto* edit = qobject_cast<QLineEdit*>(built.Control(kFirstEdit + row));
    if (label == nullptr || edit == nullptr) continue;
    if (row < rows_) {
      // A long column name is cut on its one line; the tooltip shows it whole.
      const QString name = ToQString(columnNames_[static_cast<std::size_t>(row)]);
      label->setWordWrap(false);
      // Centred on its edit, so that rounding the two positions apart cannot set the names unevenly.
      label->setGeometry(label->x(), edit->y(), label->width(), edit->height());
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, label->contentsRect().width()));
      label->setToolTip(name);
      edit->setText(ToQString(values_[static_cast<std::size_t>(row)]));
      edits_.push_back(edit);
    } else {
      label->hide();
      edit->hide();
    }
  }

  QSize size = built.pixelSize;
  QWidget* first = built.Control(kFirstEdit);
  QWidget* second = built.Control(kFirstEdit + 1);
  const int pitch = first && second ? second->y() - first->y() : 0;
  const int shrink = (kMaxRows - rows_) * pitch;
  size.setHeight(size.height() - shrink);
  setFixedSize(size);
  ok_ = qobject_cast<QPushButton*>(built.Control(kOkButton));
  auto* cancel = qobject_cast<QPushButton*>(built.Control(kCancelButton));
  for (QPushButton* button : {ok_, cancel})
    if (button) button->move(button->x(), button->y() - shrink);
  if (ok_) {
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &VocabularyEditDialog::accept);
  }
  if (cancel) connect(cancel, &QPushButton::clicked, this, &VocabularyEditDialog::reject);
  if (!edits_.empty()) {
    edits_.front()->setFocus(Qt::OtherFocusReason);
  } else if (ok_) {
    ok_->setFocus(Qt::OtherFocusReason);
  }
}

QLineEdit* VocabularyEditDialog::Edit(int row) const {
  return row >= 0 && row < static_cast<int>(edits_.size()) ? edits_[static_cast<std::size_t>(row)] : nullptr;
}

void VocabularyEditDialog::accept() {
  for (std::size_t row = 0; row < edits_.size(); ++row) values_[row] = CellText(edits_[row]->text());
  QDialog::accept();
}
