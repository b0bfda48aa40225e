#include "gui/journal/PaymentReportDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Clock.h"
#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "gui/journal/JournalTableModel.h"
#include "gui/print/PdfInMemory.h"
#include "qt/QtText.h"
#include "gui/help/HelpViewer.h"

namespace {

int DayOf(const QDate& date) { return date.year() * 10000 + date.month() * 100 + date.day(); }
QDate DateOf(int day) { return QDate(day / 10000, day / 100 % 100, day % 100); }

QDate FirstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }
QDate LastOfMonth(const QDate& day) { return FirstOfMonth(day).addMonths(1).addDays(-1); }

}  // namespace

ReportPeriod PresetPeriod(ReportPreset preset, const QDate& day) {
  switch (preset) {
    case ReportPreset::Month: return {FirstOfMonth(day), LastOfMonth(day)};
    case ReportPreset::Quarter: {
      const QDate first(day.year(), (day.month() - 1) / 3 * 3 + 1, 1);
      return {first, first.addMonths(3).addDays(-1)};
    }
    case ReportPreset::Year: return {QDate(day.year(), 1, 1), QDate(day.year(), 12, 31)};
    case ReportPreset::LastTwelveMonths: return {FirstOfMonth(day).addMonths(-11), LastOfMonth(day)};
    case ReportPreset::Custom: break;
  }
  return {day, day};
}

ReportPeriod ShiftedPeriod(ReportPreset preset, const ReportPeriod& period, int steps) {
  const int months = preset == ReportPreset::Quarter ? 3 : preset == ReportPreset::Year ? 12 : 1;
  if (preset == ReportPreset::Custom) {
    const qint64 length = period.from.daysTo(period.to) + 1;
    return {period.from.addDays(length * steps), period.to.addDays(length * steps)};
  }
  return PresetPeriod(preset, FirstOfMonth(period.to).addMonths(months * steps));
}

ReportPeriod OpeningReportPeriod(const std::vector<JournalDayCount>& days, const QDate& today) {
  const int thisMonth = DayOf(FirstOfMonth(today));
  int latest = 0;
  for (const JournalDayCount& day : days)
    if (day.day != 0 && day.count > 0 && day.day < thisMonth) latest = std::max(latest, day.day);
  const QDate month = latest != 0 && DateOf(latest).isValid() ? DateOf(latest) : FirstOfMonth(today).addMonths(-1);
  return PresetPeriod(ReportPreset::Month, month);
}

PaymentReportDialog::PaymentReportDialog(Journal* journal, QWidget* parent) : QDialog(parent), journal_(journal) {
  SetHelpPage(*this, "payment-report");
  setWindowTitle(QStringLiteral("Отчёт по платежам"));
  setObjectName(QStringLiteral("PaymentReport"));
  const std::tm today = LocalTime(CurrentTime());
  const QDate now(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
  std::vector<JournalDayCount> days;
  if (journal_) days = journal_->Days({});
  const ReportPeriod opening = OpeningReportPeriod(days, now);
  presets_ = new QComboBox(this);
  presets_->setObjectName(QStringLiteral("ReportPresets"));
  presets_->addItems({QStringLiteral("Месяц"), QStringLiteral("Квартал"), QStringLiteral("Год"),
                      QStringLiteral("Последние 12 месяцев"), QStringLiteral("Произвольный")});
  presets_->setAccessibleName(QStringLiteral("Период"));
  earlier_ = new QToolButton(this);
  later_ = new QToolButton(this);
  earlier_->setArrowType(Qt::LeftArrow);
  later_->setArrowType(Qt::RightArrow);
  earlier_->setObjectName(QStringLiteral("ReportEarlier"));
  later_->setObjectName(QStringLiteral("ReportLater"));
  earlier_->setAccessibleName(QStringLiteral("Предыдущий период"));
  later_->setAccessibleName(QStringLiteral("Следующий период"));
  earlier_->setToolTip(earlier_->accessibleName());
  later_->setToolTip(later_->accessibleName());
  connect(earlier_, &QToolButton::clicked, this, [this] { StepPeriod(-1); });
  connect(later_, &QToolButton::clicked, this, [this] { StepPeriod(1); });
  from_ = new QDateEdit(opening.from, this);
  to_ = new QDateEdit(opening.to, this);
  for (QDateEdit* edit : {from_, to_}) {
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    // A date set by hand makes the period a custom one.
    connect(edit, &QDateEdit::dateChanged, this, [this] {
      const QSignalBlocker block(presets_);
      presets_->setCurrentIndex(static_cast<int>(ReportPreset::Custom));
      Build();
    });
  }
  connect(presets_, &QComboBox::currentIndexChanged, this,
          [this](int index) { SetPreset(static_cast<ReportPreset>(index)); });
  from_->setObjectName(QStringLiteral("ReportFrom"));
  to_->setObjectName(QStringLiteral("ReportTo"));

  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("ReportTable"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->setWordWrap(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(false);
  chart_ = new PaymentChart(this);
  chart_->setObjectName(QStringLiteral("ReportChart"));
  chart_->setMinimumHeight(fontMetrics().height() * 14);

  auto* period = new QHBoxLayout;
  auto* presetLabel = new QLabel(QStringLiteral("П&ериод:"), this);
  presetLabel->setBuddy(presets_);
  period->addWidget(presetLabel);
  period->addWidget(presets_);
  period->addWidget(earlier_);
  period->addWidget(later_);
  auto* fromLabel = new QLabel(QStringLiteral("&с"), this);
  fromLabel->setBuddy(from_);
  period->addWidget(fromLabel);
  period->addWidget(from_);
  auto* toLabel = new QLabel(QStringLiteral("п&о"), this);
  toLabel->setBuddy(to_);
  period->addWidget(toLabel);
  period->addWidget(to_);
  period->addStretch(1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* print = buttons->addButton(QStringLiteral("Печать..."), QDialogButtonBox::ActionRole);
  QPushButton* pdf = buttons->addButton(QStringLiteral("В PDF..."), QDialogButtonBox::ActionRole);
  QPushButton* csv = buttons->addButton(QStringLiteral("В CSV..."), QDialogButtonBox::ActionRole);
  buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
  connect(print, &QPushButton::clicked, this, [this] { AskAndPrint(); });
  connect(pdf, &QPushButton::clicked, this, [this] { AskAndWritePdf(); });
  connect(csv, &QPushButton::clicked, this, [this] { AskAndWriteCsv(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(chart_);
  splitter->addWidget(table_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(period);
  layout->addWidget(splitter, 1);
  layout->addWidget(buttons);
  const int character = fontMetrics().averageCharWidth();
  resize(150 * character, 46 * fontMetrics().height());
  ShowPeriod(opening, ReportPreset::Month);
}

void PaymentReportDialog::SetPeriod(int fromDay, int toDay) {
  ShowPeriod({DateOf(fromDay), DateOf(toDay)}, ReportPreset::Custom);
}

void PaymentReportDialog::SetPreset(ReportPreset preset) {
  ShowPeriod(preset == ReportPreset::Custom ? Period() : PresetPeriod(preset, to_->date()), preset);
}

void PaymentReportDialog::StepPeriod(int steps) {
  const auto preset = static_cast<ReportPreset>(presets_->currentIndex());
  ShowPeriod(ShiftedPeriod(preset, Period(), steps), preset);
}

ReportPeriod PaymentReportDialog::Period() const { return {from_->date(), to_->date()}; }

void PaymentReportDialog::ShowPeriod(const ReportPeriod& period, ReportPreset preset) {
  const QSignalBlocker blockFrom(from_);
  const QSignalBlocker blockTo(to_);
  const QSignalBlocker blockPresets(presets_);
  from_->setDate(period.from);
  to_->setDate(period.to);
  presets_->setCurrentIndex(static_cast<int>(preset));
  Build();
}

QString PaymentReportDialog::OfferedFileName(const QString& suffix) const {
  return QStringLiteral("Отчёт по платежам %1-%2.%3")
      .arg(from_->date().toString(QStringLiteral("dd.MM.yyyy")), to_->date().toString(QStringLiteral("dd.MM.yyyy")), suffix);
}

QString PaymentReportDialog::Title() const {
  return QStringLiteral("Отчёт по платежам за период с %1 по %2")
      .arg(from_->date().toString(QStringLiteral("dd.MM.yyyy")), to_->date().toString(QStringLiteral("dd.MM.yyyy")));
}

void PaymentReportDialog::Build() {
  const int from = DayOf(from_->date());
  const int to = DayOf(to_->date());
  std::vector<PaymentReportLine> lines;
  if (journal_ && from <= to) lines = journal_->PaymentReport(from, to);
  rows_ = PaymentReportRows(lines);
  months_ = from <= to ? PaymentReportMonths(lines, from, to) : std::vector<MonthTotal>();
  FillTable();
  FillChart();
}

void PaymentReportDialog::FillTable() {
  const std::vector<std::string> header = PaymentReportHeaderUtf8();
  table_->clear();
  table_->setColumnCount(static_cast<int>(header.size()));
  table_->setRowCount(static_cast<int>(rows_.size()));
  QStringList titles;
  for (const std::string& title : header) titles << QString::fromStdString(title);
  table_->setHorizontalHeaderLabels(titles);
  for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
    const PaymentReportRow& line = rows_[static_cast<std::size_t>(row)];
    std::vector<std::string> cells = PaymentReportCellsUtf8(line);
    cells.back().clear();
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[static_cast<std::size_t>(column)]));
      if (column == static_cast<int>(cells.size()) - 1) {
        item->setText(ShownSum(line.sumKopecks));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      }
      if (column == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (line.kind != ReportRowKind::Month) {
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
      }
      table_->setItem(row, column, item);
    }
  }
  const QFontMetrics metrics = table_->fontMetrics();
  const char* const samples[] = {"ООО «Наименование получателя платежа»", "000000000000", "00000000000000000000",
                                 "00.0000", "Документов", "000 000 000,00"};
  for (int column = 0; column < static_cast<int>(std::size(samples)); ++column)
    table_->setColumnWidth(column, metrics.horizontalAdvance(QString::fromUtf8(samples[column])) + 24);
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void PaymentReportDialog::FillChart() {
  std::vector<PaymentChart::Bar> bars;
  bars.reserve(months_.size());
  for (const MonthTotal& month : months_) {
    // The month's short name; its year too when the period has more than one.
    const QString name =
        QLocale(QLocale::Russian, QLocale::Russia).standaloneMonthName(month.month % 100, QLocale::ShortFormat);
    bars.push_back({months_.front().month / 100 == months_.back().month / 100
                        ? name
                        : QStringLiteral("%1 %2").arg(name).arg(month.month / 100 % 100, 2, 10, QLatin1Char('0')),
                    static_cast<double>(month.sumKopecks) / 100.0});
  }
  chart_->SetChart(Title(), std::move(bars));
}

bool PaymentReportDialog::PrintTo(QPagedPaintDevice& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect page = painter.viewport();
  QFont font = painter.font();
  font.setPointSizeF(10);
  painter.setFont(font);
  const int line = painter.fontMetrics().height();
  int y = line;
  QFont titleFont = font;
  titleFont.setBold(true);
  titleFont.setPointSizeF(12);
  painter.setFont(titleFont);
  painter.drawText(QRect(0, 0, page.width(), 2 * line), Qt::AlignLeft | Qt::AlignVCenter, Title());
  painter.setFont(font);
  y += 2 * line;
  const int chartHeight = page.height() / 3;
  chart_->Paint(painter, QRectF(0, y, page.width(), chartHeight), PaymentChart::PaperColours());
  y += chartHeight + line;
  const double fractions[] = {0.38, 0.13, 0.2, 0.08, 0.08, 0.13};
  const auto drawRow = [&](const std::vector<std::string>& cells, bool bold) {
    if (y + line > page.height()) {
      printer.newPage();
      y = line;
    }
    QFont rowFont = font;
    rowFont.setBold(bold);
    painter.setFont(rowFont);
    int x = 0;
    for (std::size_t column = 0; column < cells.size(); ++column) {
      const int width = static_cast<int>(page.width() * fractions[column]);
      const bool number = column >= 4;
      const QString text = painter.fontMetrics().elidedText(QString::fromStdString(cells[column]), Qt::ElideRight, width - 4);
      painter.drawText(QRect(x, y, width - 4, line), (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
      x += width;
    }
    y += line;
  };
  drawRow(PaymentReportHeaderUtf8(), true);
  for (const PaymentReportRow& row : rows_) drawRow(PaymentReportCellsUtf8(row), row.kind != ReportRowKind::Month);
  return painter.end();
}

bool PaymentReportDialog::WritePdf(const QString& file) {
  // Made in memory and written through the safe writer once complete: a full disk or a
  // read-only folder leaves an earlier report as it was.
  PdfInMemory pdf;
  pdf.Writer().setPageOrientation(QPageLayout::Landscape);
  std::string failure;
  if (PrintTo(pdf.Writer()))
    failure = pdf.WriteTo(ToFilePath(file));
  else
    failure = FileErrorMessage("записать"_w, ToFilePath(file), "PDF не сформирован"_w);
  if (failure.empty()) return true;
  QMessageBox::warning(this, windowTitle(), ToQString(failure));
  return false;
}

bool PaymentReportDialog::WriteCsv(const QString& file) {
  const std::filesystem::path path = ToFilePath(file);
  if (const std::error_code error = ReplaceFileContents(path, PaymentReportCsv(rows_))) {
    QMessageBox::warning(this, windowTitle(), ToQString(FileErrorMessage("записать"_w, path, error)));
    return false;
  }
  return true;
}

void PaymentReportDialog::AskAndPrint() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!PrintTo(printer)) QMessageBox::warning(this, windowTitle(), QStringLiteral("Принтер не принял отчёт."));
}

void PaymentReportDialog::AskAndWritePdf() {
  QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Отчёт в PDF"), OfferedFileName(QStringLiteral("pdf")),
                                              QStringLiteral("PDF (*.pdf)"));
  if (file.isEmpty()) return;
  if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
  WritePdf(file);
}

void PaymentReportDialog::AskAndWriteCsv() {
  QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Отчёт в CSV"), OfferedFileName(QStringLiteral("csv")),
                                              QStringLiteral("CSV (*.csv)"));
  if (file.isEmpty()) return;
  if (!file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) file += QStringLiteral(".csv");
  WriteCsv(file);
}
