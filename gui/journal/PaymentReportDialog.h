#pragma once
// «Отчёт по платежам»: for a period, the sums by recipient (by KBK for tax payments) and
// month as a table, the months as a bar chart; printable, and written to PDF or CSV. The
// period is a month, a quarter, a year or the last 12 months, stepped back and forth, or any
// two dates; it opens on the last full month with documents.

#include <QDate>
#include <QDialog>

#include <vector>

#include "journal/Journal.h"
#include "gui/journal/PaymentChart.h"
#include "journal/PaymentReportTable.h"

class QComboBox;
class QDateEdit;
class QToolButton;

// The kinds of period, in the order of the dialog's list.
enum class ReportPreset { Month, Quarter, Year, LastTwelveMonths, Custom };

struct ReportPeriod {
  QDate from, to;
  bool operator==(const ReportPeriod&) const = default;
};

// The period of `preset` that holds `day`: its month, its quarter, its year, or the twelve
// months that end with its month. A custom period is that day alone.
ReportPeriod PresetPeriod(ReportPreset preset, const QDate& day);
// The period of `preset` `steps` before (negative) or after `period`: a month, a quarter, a
// year, and the twelve months moved by one month.
ReportPeriod ShiftedPeriod(ReportPreset preset, const ReportPeriod& period, int steps);
// The month a report opens on: the last month before `today`'s with documents (days as the
// journal counts them), or the month before `today`'s when none has any.
ReportPeriod OpeningReportPeriod(const std::vector<JournalDayCount>& days, const QDate& today);

class QPagedPaintDevice;
class QPrinter;
class QTableWidget;

class PaymentReportDialog : public QDialog {
  Q_OBJECT
 public:
  PaymentReportDialog(Journal* journal, QWidget* parent = nullptr);

  // The period shown (YYYYMMDD), a custom one; the report is read again.
  void SetPeriod(int fromDay, int toDay);
  // A period of a kind: the one that holds the period's end now shown.
  void SetPreset(ReportPreset preset);
  // The period of the preset before (-1) or after (1) the one shown.
  void StepPeriod(int steps);
  ReportPeriod Period() const;
  QComboBox* Presets() const { return presets_; }
  const std::vector<PaymentReportRow>& Rows() const { return rows_; }
  const std::vector<MonthTotal>& Months() const { return months_; }
  QTableWidget* Table() const { return table_; }
  PaymentChart* Chart() const { return chart_; }

  // Paints the report (title, chart, table) on a printer or a PDF file; false on failure.
  bool PrintTo(QPagedPaintDevice& printer);
  // The CSV file of the table; false with the reason shown.
  bool WriteCsv(const QString& file);
  bool WritePdf(const QString& file);

 private:
  void Build();
  void FillTable();
  void FillChart();
  void AskAndPrint();
  void AskAndWritePdf();
  void AskAndWriteCsv();
  QString Title() const;
  // The name the file dialog offers: «Отчёт по платежам 01.01.2027-31.01.2027.pdf».
  QString OfferedFileName(const QString& suffix) const;

  Journal* journal_;
  void ShowPeriod(const ReportPeriod& period, ReportPreset preset);

  QComboBox* presets_ = nullptr;
  QToolButton* earlier_ = nullptr;
  QToolButton* later_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QTableWidget* table_ = nullptr;
  PaymentChart* chart_ = nullptr;
  std::vector<PaymentReportRow> rows_;
  std::vector<MonthTotal> months_;
};
