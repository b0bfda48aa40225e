#pragma once
// The payment report's table as the window shows it and the CSV file holds it: for each
// recipient (KBK for tax payments) a line per month, then the recipient's total; the period's
// total last. Texts are Windows-1251 unless named otherwise.

#include <cstdint>
#include <string>
#include <vector>

#include "journal/Journal.h"

enum class ReportRowKind { Month, RecipientTotal, PeriodTotal };

struct PaymentReportRow {
  ReportRowKind kind = ReportRowKind::Month;
  std::string recipient;  // the recipient's name (for a tax payment, the first name seen with its KBK)
  std::string inn;
  std::string kbk;
  int month = 0;  // YYYYMM on month lines
  std::size_t count = 0;
  std::int64_t sumKopecks = 0;
  bool operator==(const PaymentReportRow&) const = default;
};

std::vector<PaymentReportRow> PaymentReportRows(const std::vector<PaymentReportLine>& lines);

struct MonthTotal {
  int month = 0;  // YYYYMM
  std::int64_t sumKopecks = 0;
};
// Every month of the period, in order, months without payments included.
std::vector<MonthTotal> PaymentReportMonths(const std::vector<PaymentReportLine>& lines, int fromDay, int toDay);

// The column titles and the cells of a row as shown (UTF-8 for the edges: CSV and window).
std::vector<std::string> PaymentReportHeaderUtf8();
std::vector<std::string> PaymentReportCellsUtf8(const PaymentReportRow& row);
// "MM.YYYY" of YYYYMM.
std::string ReportMonthText(int month);

// UTF-8 with a byte-order mark, ";" between fields, a header row, sums as 1234.56, a
// field with ";", a quote or a line break in quotes.
std::string PaymentReportCsv(const std::vector<PaymentReportRow>& rows);
