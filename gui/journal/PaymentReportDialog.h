#pragma once
// «Отчёт по платежам»: for a period, the sums by recipient (by KBK for tax payments) and
// month as a table, the months as a bar chart; printable, and written to PDF or CSV.

#include <QDialog>

#include <vector>

#include "journal/Journal.h"
#include "gui/journal/PaymentChart.h"
#include "journal/PaymentReportTable.h"

class QDateEdit;
class QPagedPaintDevice;
class QPrinter;
class QTableWidget;

class QComboBox;

class PaymentReportDialog : public QDialog {
  Q_OBJECT
 public:
  PaymentReportDialog(Journal* journal, QWidget* parent = nullptr);

  // The period shown (YYYYMMDD); the report is read again.
  void SetPeriod(int fromDay, int toDay);
  // The organisation the report can keep to, as JournalPane::SetOrganisation; read again.
  void SetOrganisation(const QString& caption, const std::string& inn, bool chosen);
  QComboBox* OrganisationFilter() const { return organisation_; }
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
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QComboBox* organisation_ = nullptr;
  QTableWidget* table_ = nullptr;
  PaymentChart* chart_ = nullptr;
  std::vector<PaymentReportRow> rows_;
  std::vector<MonthTotal> months_;
};
