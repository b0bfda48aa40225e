#include "journal/PaymentReportTable.h"

#include <cstdio>

#include "core/CodePage.h"

namespace {

bool SameRecipient(const PaymentReportLine& a, const PaymentReportLine& b) {
  if (a.taxPayment != b.taxPayment) return false;
  if (a.taxPayment) return a.kbk == b.kbk;
  return a.recipientInn == b.recipientInn && a.recipientName == b.recipientName;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace

std::vector<PaymentReportRow> PaymentReportRows(const std::vector<PaymentReportLine>& lines) {
  std::vector<PaymentReportRow> rows;
  PaymentReportRow period;
  period.kind = ReportRowKind::PeriodTotal;
  period.recipient = "Итого за период"_w;
  for (std::size_t i = 0; i < lines.size();) {
    const PaymentReportLine& first = lines[i];
    PaymentReportRow total;
    total.kind = ReportRowKind::RecipientTotal;
    total.recipient = first.recipientName;
    total.inn = first.recipientInn;
    total.kbk = first.kbk;
    for (; i < lines.size() && SameRecipient(lines[i], first); ++i) {
      const PaymentReportLine& line = lines[i];
      rows.push_back({ReportRowKind::Month, first.recipientName, first.recipientInn, first.kbk, line.month,
                      line.count, line.sumKopecks});
      total.count += line.count;
      total.sumKopecks += line.sumKopecks;
    }
    period.count += total.count;
    period.sumKopecks += total.sumKopecks;
    rows.push_back(std::move(total));
  }
  rows.push_back(std::move(period));
  return rows;
}

std::vector<MonthTotal> PaymentReportMonths(const std::vector<PaymentReportLine>& lines, int fromDay, int toDay) {
  std::vector<MonthTotal> months;
  const int first = fromDay / 100;
  const int last = toDay / 100;
  for (int month = first; month <= last && months.size() < 1200;) {
    months.push_back({month, 0});
    month = month % 100 == 12 ? (month / 100 + 1) * 100 + 1 : month + 1;
  }
  for (const PaymentReportLine& line : lines)
    for (MonthTotal& total : months)
      if (total.month == line.month) total.sumKopecks += line.sumKopecks;
  return months;
}

std::string ReportMonthText(int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%04d", month % 100, month / 100);
  return text;
}

std::vector<std::string> PaymentReportHeaderUtf8() {
  return {"Получатель", "ИНН", "КБК", "Месяц", "Документов", "Сумма"};
}

std::vector<std::string> PaymentReportCellsUtf8(const PaymentReportRow& row) {
  std::string month;
  switch (row.kind) {
    case ReportRowKind::Month: month = ReportMonthText(row.month); break;
    case ReportRowKind::RecipientTotal: month = "Итого"; break;
    case ReportRowKind::PeriodTotal: break;
  }
  return {Cp1251ToUtf8(row.recipient), Cp1251ToUtf8(row.inn), Cp1251ToUtf8(row.kbk), month,
          std::to_string(row.count), DecimalSum(row.sumKopecks)};
}

std::string PaymentReportCsv(const std::vector<PaymentReportRow>& rows) {
  std::string csv = "\xEF\xBB\xBF";
  const auto addLine = [&csv](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) csv += ';';
      csv += CsvField(cells[i]);
    }
    csv += "\r\n";
  };
  addLine(PaymentReportHeaderUtf8());
  for (const PaymentReportRow& row : rows) addLine(PaymentReportCellsUtf8(row));
  return csv;
}
