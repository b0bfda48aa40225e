#include "gui/journal/JournalPane.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "core/Clock.h"
#include "core/FormIdentity.h"
#include "gui/journal/JournalTableModel.h"
#include "qt/QtText.h"
#include "gui/widgets/SearchLine.h"
#include "core/Settings.h"
#include "gui/help/HelpViewer.h"

namespace {

// The last-action list's item for the orders no statement has executed yet.
constexpr int kNotExecutedItem = -1;

int NotExecutedDays(const ApplicationProfile& profile) {
  return std::max(0, profile.ReadInt(kNotExecutedSection, kNotExecutedDaysKey, kNotExecutedDaysDefault));
}

constexpr int kFromRole = Qt::UserRole;
constexpr int kToRole = Qt::UserRole + 1;

QString MonthTitle(int month) {
  QString name = QLocale(QLocale::Russian, QLocale::Russia).standaloneMonthName(month, QLocale::LongFormat);
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  return name;
}

QTreeWidgetItem* PeriodItem(const QString& title, std::size_t count, int from, int to) {
  auto* item = new QTreeWidgetItem({QStringLiteral("%1 (%2)").arg(title).arg(count)});
  item->setData(0, kFromRole, from);
  item->setData(0, kToRole, to);
  return item;
}

}  // namespace

JournalPane::JournalPane(const ApplicationProfile& profile, QWidget* parent)
    : QWidget(parent),
      profile_(profile),
      search_(new QLineEdit(this)),
      form_(new QComboBox(this)),
      action_(new QComboBox(this)),
      periods_(new QTreeWidget(this)),
      table_(new QTableView(this)),
      model_(new JournalTableModel(this)) {
  SetHelpPage(*this, "journal");
  search_->setObjectName(QStringLiteral("JournalSearch"));
  search_->setPlaceholderText(QStringLiteral("Поиск: наименование, ИНН, счет, назначение"));
  EnableClearButtonWhenShown(*search_);
  form_->setObjectName(QStringLiteral("JournalForm"));
  form_->addItem(QStringLiteral("Все формы"));
  form_->addItem(ToQString(kPaymentOrderTitle), QString::fromLatin1(kPaymentOrderId.data(), kPaymentOrderId.size()));
  form_->addItem(ToQString(kPaymentRequestTitle),
                 QString::fromLatin1(kPaymentRequestId.data(), kPaymentRequestId.size()));
  action_->setObjectName(QStringLiteral("JournalAction"));
  action_->addItem(QStringLiteral("Все действия"));
  for (const JournalAction action : kJournalActions)
    action_->addItem(ToQString(ActionCaption(action)), static_cast<int>(action));
  action_->addItem(QStringLiteral("Не исполнены за %1").arg(CountedText(static_cast<std::uint64_t>(NotExecutedDays(profile_)), kDayNoun)), kNotExecutedItem);

  periods_->setObjectName(QStringLiteral("JournalPeriods"));
  periods_->setAccessibleName(QStringLiteral("Периоды журнала"));
  periods_->setHeaderHidden(true);
  periods_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setObjectName(QStringLiteral("JournalTable"));
  table_->setAccessibleName(QStringLiteral("Документы журнала"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setSortingEnabled(true);
  table_->horizontalHeader()->setSortIndicator(JournalTableModel::DateColumn, Qt::DescendingOrder);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->setWordWrap(false);
  table_->setTabKeyNavigation(false);
  table_->installEventFilter(this);
  // Each column as wide as what it shows; the purpose takes what is left over.
  const QFontMetrics metrics = table_->fontMetrics();
  const char* const samples[] = {"00.00.00000", "000000", "Требование", "ООО «Наименование получателя»",
                                 "000000000000", "000 000 000,00", nullptr, "напечатан"};
  for (int column = 0; column < static_cast<int>(std::size(samples)); ++column)
    if (samples[column]) {
      const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
      table_->setColumnWidth(column, std::max(metrics.horizontalAdvance(QString::fromUtf8(samples[column])),
                                              metrics.horizontalAdvance(title)) + 24);
    }
  table_->setColumnWidth(JournalTableModel::PurposeColumn, metrics.averageCharWidth() * 40);
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->horizontalHeader()->setSectionResizeMode(JournalTableModel::PurposeColumn, QHeaderView::Stretch);
  periods_->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("Все документы (000000)")) + 48);
  const int character = metrics.averageCharWidth();

  auto* filters = new QHBoxLayout;
  filters->setContentsMargins(0, 0, 0, 0);
  filters->addWidget(search_, 3);
  filters->addWidget(form_, 1);
  filters->addWidget(action_, 1);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(periods_);
  splitter->addWidget(table_);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({periods_->minimumWidth(), 100 * character});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(filters);
  layout->addWidget(splitter, 1);
  setFocusProxy(search_);
  setTabOrder(search_, form_);
  setTabOrder(form_, action_);
  setTabOrder(action_, periods_);
  setTabOrder(periods_, table_);

  connect(search_, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  connect(form_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  connect(action_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  connect(periods_, &QTreeWidget::currentItemChanged, this, [this] {
    if (!filling_) ApplyFilter();
  });
  connect(table_, &QTableView::doubleClicked, this, [this] { OpenCurrent(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { emit summaryChanged(Summary()); });
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { emit summaryChanged(Summary()); });
}

void JournalPane::SetJournal(Journal* journal) {
  journal_ = journal;
  model_->SetJournal(journal);
  Refresh();
}

JournalFilter JournalPane::ListsFilter() const {
  JournalFilter filter;
  if (const QVariant form = form_->currentData(); form.isValid()) filter.formId = form.toString().toStdString();
  if (const QVariant action = action_->currentData(); action.isValid() && action.toInt() == kNotExecutedItem)
    filter.notExecutedUpToDay = DayBefore(CurrentTime(), NotExecutedDays(profile_));
  else if (action.isValid())
    filter.lastAction = static_cast<JournalAction>(action.toInt());
  return filter;
}

void JournalPane::ApplyFilter() {
  JournalFilter filter = ListsFilter();
  filter.search = ToCp1251(search_->text()).value_or(std::string());
  if (const QTreeWidgetItem* period = periods_->currentItem()) {
    filter.fromDay = period->data(0, kFromRole).toInt();
    filter.toDay = period->data(0, kToRole).toInt();
    filter.undatedOnly = filter.fromDay < 0;
  }
  model_->SetFilter(filter);
}

void JournalPane::FillPeriods() {
  const QTreeWidgetItem* current = periods_->currentItem();
  const int keptFrom = current ? current->data(0, kFromRole).toInt() : 0;
  const int keptTo = current ? current->data(0, kToRole).toInt() : 0;
  filling_ = true;
  periods_->clear();
  std::vector<JournalDayCount> days;
  if (journal_) days = journal_->Days(ListsFilter());
  std::size_t all = 0;
  for (const JournalDayCount& day : days) all += day.count;
  auto* root = PeriodItem(QStringLiteral("Все документы"), all, 0, 0);
  periods_->addTopLevelItem(root);
  QTreeWidgetItem* keep = root;
  // Newest first, as the table is.
  std::map<int, std::map<int, std::vector<JournalDayCount>>, std::greater<>> years;
  std::size_t undated = 0;
  for (const JournalDayCount& day : days) {
    if (day.day == 0)
      undated += day.count;
    else
      years[day.day / 10000][day.day / 100 % 100].push_back(day);
  }
  for (const auto& [year, months] : years) {
    std::size_t yearCount = 0;
    for (const auto& [month, list] : months)
      for (const JournalDayCount& day : list) yearCount += day.count;
    auto* yearItem = PeriodItem(QString::number(year), yearCount, year * 10000 + 101, year * 10000 + 1231);
    root->addChild(yearItem);
    for (auto month = months.rbegin(); month != months.rend(); ++month) {
      std::size_t monthCount = 0;
      for (const JournalDayCount& day : month->second) monthCount += day.count;
      const int monthStart = year * 10000 + month->first * 100;
      auto* monthItem = PeriodItem(MonthTitle(month->first), monthCount, monthStart + 1, monthStart + 31);
      yearItem->addChild(monthItem);
      for (auto day = month->second.rbegin(); day != month->second.rend(); ++day) {
        auto* dayItem = PeriodItem(QString::fromStdString(DocumentDateFromDay(day->day)), day->count, day->day, day->day);
        monthItem->addChild(dayItem);
      }
    }
  }
  if (undated > 0) root->addChild(PeriodItem(QStringLiteral("Без даты"), undated, -1, -1));
  root->setExpanded(true);
  for (QTreeWidgetItemIterator it(periods_); *it; ++it)
    if ((*it)->data(0, kFromRole).toInt() == keptFrom && (*it)->data(0, kToRole).toInt() == keptTo) keep = *it;
  periods_->setCurrentItem(keep);
  filling_ = false;
}

void JournalPane::Refresh() {
  FillPeriods();
  ApplyFilter();
}

std::optional<JournalDocument> JournalPane::CurrentDocument() const {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid()) return std::nullopt;
  if (const JournalDocument* document = model_->Document(current.row())) return *document;
  return std::nullopt;
}

std::vector<std::filesystem::path> JournalPane::SelectedDocuments() const {
  std::vector<std::filesystem::path> documents;
  QModelIndexList rows = table_->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& row : rows)
    if (const JournalDocument* document = model_->Document(row.row())) documents.push_back(document->path);
  if (documents.empty())
    if (const auto current = CurrentDocument()) documents.push_back(current->path);
  return documents;
}

QString JournalPane::Summary() const {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  JournalTotals totals;
  if (rows.isEmpty()) {
    totals = model_->Totals();
  } else {
    for (const QModelIndex& row : rows)
      if (const JournalDocument* document = model_->Document(row.row())) {
        ++totals.count;
        totals.sumKopecks += document->sumKopecks;
      }
  }
  const QString documents = CountedText(totals.count, kDocumentNoun);
  return QStringLiteral("%1%2 на сумму %3")
      .arg(rows.isEmpty() ? QString() : QStringLiteral("Выбрано: "), documents, ShownSum(totals.sumKopecks));
}

void JournalPane::OpenCurrent() {
  if (const auto document = CurrentDocument()) emit openRequested(document->path);
}

bool JournalPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      OpenCurrent();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
