#include <gtest/gtest.h>

#include "journal/PaymentReportTable.h"
#include "tests/common/TestText.h"

namespace {

PaymentReportLine Line(bool tax, const char* kbk, const char* name, const char* inn, int month, std::size_t count,
                       std::int64_t sum) {
  return {tax, kbk, W(name), inn, month, count, sum};
}

TEST(PaymentReportTableTest, EachRecipientEndsWithItsTotalAndThePeriodWithItsOwn) {
  const std::vector<PaymentReportLine> lines = {
      Line(false, "", "ООО «Лютик»", "5260123456", 202601, 2, 15050),
      Line(false, "", "ООО «Лютик»", "5260123456", 202602, 1, 100),
      Line(false, "", "ООО «Лютик»", "7700000000", 202601, 1, 1),  // same name, another INN
      Line(true, "18210102010011000110", "УФК", "", 202601, 2, 50000),
  };
  const auto rows = PaymentReportRows(lines);
  ASSERT_EQ(rows.size(), 8u);
  const ReportRowKind kinds[] = {ReportRowKind::Month, ReportRowKind::Month, ReportRowKind::RecipientTotal,
                                 ReportRowKind::Month, ReportRowKind::RecipientTotal, ReportRowKind::Month,
                                 ReportRowKind::RecipientTotal, ReportRowKind::PeriodTotal};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].kind, kinds[i]) << i;
  EXPECT_EQ(rows[2].sumKopecks, 15150);
  EXPECT_EQ(rows[2].count, 3u);
  EXPECT_EQ(rows[4].sumKopecks, 1);
  EXPECT_EQ(rows[7].count, 6u);
  EXPECT_EQ(rows[7].sumKopecks, 65151);
}

TEST(PaymentReportTableTest, TheCsvHasABomSemicolonsAHeaderAndPointSums) {
  const auto rows = PaymentReportRows({
      Line(false, "", "ООО «Лютик; и К\"»", "5260123456", 202601, 2, 123456),
      Line(true, "18210102010011000110", "УФК", "", 202602, 1, 5),
  });
  EXPECT_EQ(PaymentReportCsv(rows),
            "\xEF\xBB\xBF"
            "Получатель;ИНН;КБК;Месяц;Документов;Сумма\r\n"
            "\"ООО «Лютик; и К\"\"»\";5260123456;;01.2026;2;1234.56\r\n"
            "\"ООО «Лютик; и К\"\"»\";5260123456;;Итого;2;1234.56\r\n"
            "УФК;;18210102010011000110;02.2026;1;0.05\r\n"
            "УФК;;18210102010011000110;Итого;1;0.05\r\n"
            "Итого за период;;;;3;1234.61\r\n");
}

TEST(PaymentReportTableTest, TheChartHasEveryMonthOfThePeriod) {
  const auto months = PaymentReportMonths({Line(false, "", "А", "1", 202511, 1, 10), Line(true, "1", "Б", "", 202511, 1, 5),
                                           Line(false, "", "А", "1", 202602, 1, 7)},
                                          20251115, 20260210);
  ASSERT_EQ(months.size(), 4u);
  EXPECT_EQ(months[0].month, 202511);
  EXPECT_EQ(months[0].sumKopecks, 15);
  EXPECT_EQ(months[1].month, 202512);
  EXPECT_EQ(months[1].sumKopecks, 0);
  EXPECT_EQ(months[2].month, 202601);
  EXPECT_EQ(months[3].sumKopecks, 7);
}

}  // namespace
