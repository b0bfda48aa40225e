#include "gui/vocab/BankPane.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "vocab/BankAccountChoice.h"
#include "vocab/BankDirectory.h"
#include "vocab/BankRestrictions.h"
#include "vocab/BankSearch.h"
#include "vocab/CompiledBankDirectory.h"
#include "qt/QtText.h"
#include "gui/widgets/SearchLine.h"
#include "gui/help/HelpViewer.h"


BankPane::BankPane(const BankDirectory& directory, QWidget* parent) : QWidget(parent), directory_(directory) {
  SetHelpPage(*this, "banks");
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("BankSearch"));
  search_->setPlaceholderText(QStringLiteral("БИК, название или город"));
  EnableClearButtonWhenShown(*search_);
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("BankList"));
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral("БИК"), QStringLiteral("Банк")});
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->header()->setStretchLastSection(true);
  list_->setColumnWidth(0, list_->fontMetrics().horizontalAdvance(QStringLiteral("0445252250")));
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("BankNote"));
  note_->setWordWrap(true);
  note_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(search_);
  layout->addWidget(list_, 1);
  layout->addWidget(note_);

  connect(search_, &QLineEdit::textChanged, this, &BankPane::Search);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &BankPane::ChooseCurrent);
  connect(list_, &QTreeWidget::currentItemChanged, this, &BankPane::ShowNote);
  search_->installEventFilter(this);
  list_->installEventFilter(this);
}

void BankPane::FocusSearch() {
  if (list_->topLevelItemCount() == 0) Search();
  search_->setFocus(Qt::OtherFocusReason);
  search_->selectAll();
}

void BankPane::Refresh() { Search(); }

void BankPane::Search() {
  list_->clear();
  const CompiledBankDirectory* directory = directory_.ForSearch();
  if (directory == nullptr) return;
  // A letter Windows-1251 lacks cannot be in any bank's name.
  const std::optional<std::string> query = ToCp1251(search_->text());
  if (!query) return;
  QList<QTreeWidgetItem*> items;
  for (const std::size_t position : SearchBanks(*directory, *query, kShownBanks)) {
    auto* item = new QTreeWidgetItem({ToQString(directory->Bik(position)), ToQString(directory->Text(position))});
    item->setToolTip(1, item->text(1));
    items << item;
  }
  list_->addTopLevelItems(items);
  if (!items.isEmpty()) list_->setCurrentItem(items.front());
}

void BankPane::ShowNote() {
  const QTreeWidgetItem* item = list_->currentItem();
  const CompiledBankDirectory* directory = directory_.ForSearch();
  std::string note;
  if (item != nullptr && directory != nullptr) {
    const auto bik = ToCp1251(item->text(0));
    if (const auto position = bik ? directory->Find(*bik) : std::nullopt) {
      const BankRecord record = directory->Record(*position);
      const std::string today = TodayForDirectory();
      note = BankFillNote(record, CorrespondentAccountOf(record, today), today);
    }
  }
  note_->setText(ToQString(note));
  note_->setVisible(!note.empty());
}

void BankPane::ChooseCurrent() {
  const QTreeWidgetItem* item = list_->currentItem();
  if (item == nullptr || !chooser_) return;
  if (const auto bik = ToCp1251(item->text(0))) chooser_(*bik);
}

bool BankPane::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    ChooseCurrent();
    return true;
  }
  // Up and down in the search line move through the banks found.
  if (watched == search_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up ||
                             key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
    QCoreApplication::sendEvent(list_, event);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
