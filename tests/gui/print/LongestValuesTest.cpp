// The longest values the filling rules allow, printed on both official forms: every value
// whole, in type of 7 pt or more, and inside its own cell, both by the painter's record and
// by the ink that reaches the rendered page.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "core/AmountInWords.h"
#include "core/CodePage.h"
#include "gui/print/FormPainter.h"
#include "print/KymParser.h"
#include "tests/gui/print/PrintTestSupport.h"
#include "tests/common/TestText.h"

namespace {

constexpr double kMinimumPoints = 7;

// `length` characters of Russian words (Windows-1251), cut at a word's end or inside one.
std::string Words(std::size_t length, bool capitals = false) {
  const std::string phrase =
      capitals ? W("МЕЖРЕГИОНАЛЬНОЕ НАУЧНО-ПРОИЗВОДСТВЕННОЕ ОБЪЕДИНЕНИЕ ЭНЕРГОСТРОЙМОНТАЖАВТОМАТИКА ШЩЖ ")
               : W("Межрегиональное научно-производственное объединение «Энергостроймонтажавтоматика» ");
  std::string text;
  while (text.size() < length) text += phrase;
  text.resize(length);
  while (!text.empty() && text.back() == ' ') text.back() = 'Ш';
  return text;
}

// Every requisite at the longest the rules of the payment documents allow: names of payer
// and payee 160 characters, bank names 160 capitals (the directory's name with its city),
// the purpose 210, the sum in figures 15 digits of rubles and its words, a 25-character
// «Код», and for the payment request the acceptance term of three digits of days.
FieldMap LongestLegalValues(std::string_view formId) {
  FieldMap fields;
  const std::string rubles = "777777777777777";
  fields["NDOC"] = "999999";
  fields["DOC_DATE"] = "28.12.2026";
  fields["VID_PL"] = W("электронно");
  fields["SUM_NUMB"] = rubles + "-77";
  fields["SUM_TEXT"] = AmountToWords(rubles, "77");
  fields["PLAT_INN"] = "770123456789";
  fields["PLAT_KPP"] = "770101001";
  fields["PLAT_NAME"] = Words(160);
  fields["PLAT_ACC"] = "40702810900000001234";
  fields["BPLT_NAME"] = Words(160, true);
  fields["BPLT_BIC"] = "044525225";
  fields["BPLT_ACC"] = "30101810400000000225";
  fields["BPOL_NAME"] = Words(160, true);
  fields["BPOL_BIC"] = "044525974";
  fields["BPOL_ACC"] = "30101810145250000974";
  fields["POLU_INN"] = "500100732259";
  fields["POLU_KPP"] = "500101001";
  fields["POLU_NAME"] = Words(160);
  fields["POLU_ACC"] = "40817810099910004312";
  fields["VID_OPER"] = formId == "0401060" ? "01" : "02";
  fields["NAZN_PL"] = "5";
  fields["OCHER"] = "5";
  fields["CODE"] = "8888888888888888888888888";
  fields["NDS"] = Words(210);
  if (formId == "0401060") {
    fields["SSTATUS"] = "02";
    fields["SROK"] = "31.12.2026";
    fields["CODBCLAS"] = "18210102010011000110";
    fields["CODOKATO"] = "45382000001";
    fields["NALPLAT"] = W("ЗД");
    fields["NALPER"] = W("МС.12.2026");
    fields["NDNAL"] = W("ШЩ-888888888888");
    fields["DDNAL"] = "31.12.2026";
  } else {
    fields["USL_OPLAT"] = "2 " + Words(150);
    fields["SROK_AC"] = "999";
  }
  return fields;
}

std::string Describe(const PlacedValue& placed) {
  std::ostringstream out;
  out << placed.code << " at " << placed.pointSize << " pt in " << placed.lineCount << " lines, text ["
      << placed.text.x() << ", " << placed.text.y() << ", " << placed.text.width() << " x " << placed.text.height()
      << "] cell [" << placed.cell.x() << ", " << placed.cell.y() << ", " << placed.cell.width() << " x "
      << placed.cell.height() << "]: " << placed.printed.toStdString();
  return out.str();
}

bool Contains(const QRectF& outer, const QRectF& inner, double tolerance) {
  return inner.left() >= outer.left() - tolerance && inner.top() >= outer.top() - tolerance &&
         inner.right() <= outer.right() + tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

class LongestValues : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    KymParseResult parsed = LoadKymLayout(OfficialLayout(GetParam()));
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    form_ = std::move(*parsed.form);
    fields_ = LongestLegalValues(GetParam());
  }

  KymLayout form_;
  FieldMap fields_;
};

TEST_P(LongestValues, PrintWholeAtSevenPointsOrMoreInsideTheirCells) {
  TemporaryFolder folder;
  const RenderedDocument rendered = RenderToPdf(OfficialLayout(GetParam()), fields_, 1, folder / "long.pdf");
  ASSERT_TRUE(rendered.error.empty()) << rendered.error;
  std::size_t printed = 0;
  double smallest = 100;
  for (const PlacedValue& placed : rendered.placement) {
    if (placed.printed.isEmpty()) continue;
    ++printed;
    smallest = std::min(smallest, placed.pointSize);
    EXPECT_GE(placed.pointSize, kMinimumPoints) << Describe(placed);
    EXPECT_FALSE(placed.cut) << Describe(placed);
    EXPECT_TRUE(Contains(placed.cell, placed.text, 0.01)) << Describe(placed);
  }
  EXPECT_EQ(printed, form_.fields.size()) << "every cell of the form has its value";
  EXPECT_GE(smallest, kMinimumPoints);
}

TEST_P(LongestValues, PrintTheCodeOfTwentyOrTwentyFiveCharactersWholeOnTwoEvenLines) {
  struct Case {
    std::string code;
    int lines;
  };
  const Case cases[] = {
      {"8888888888888888888888888", 2}, {"18810177170124069863", 2}, {"0", 1}, {"0000000000", 1}};
  for (const Case& c : cases) {
    FieldMap fields = fields_;
    fields["CODE"] = c.code;
    TemporaryFolder folder;
    const RenderedDocument rendered = RenderToPdf(OfficialLayout(GetParam()), fields, 1, folder / "code.pdf");
    const auto code = std::find_if(rendered.placement.begin(), rendered.placement.end(),
                                   [](const PlacedValue& placed) { return placed.code == "CODE"; });
    ASSERT_NE(code, rendered.placement.end());
    EXPECT_EQ(code->lineCount, c.lines) << Describe(*code);
    EXPECT_EQ(QString(code->printed).remove(QLatin1Char('\n')).toStdString(), c.code) << Describe(*code);
    const QStringList lines = code->printed.split(QLatin1Char('\n'));
    EXPECT_LE(lines.front().size() - lines.back().size(), 1) << "pieces of one length: " << Describe(*code);
    EXPECT_GE(code->pointSize, kMinimumPoints) << Describe(*code);
    EXPECT_TRUE(Contains(code->cell, code->text, 0.01)) << Describe(*code);
  }
}

// The ink of one value, painted alone, against the empty form: whatever it adds to the page
// lies inside its cell (a pixel of tolerance for the glyphs' smoothed edges).
TEST_P(LongestValues, PutTheirInkOnlyInsideTheirOwnCells) {
  constexpr int kDotsPerInch = 200;
  constexpr double kPixel = 25.4 / kDotsPerInch;
  const auto render = [this](const PrintValues& values) {
    QImage page(qRound(form_.page.width / kPixel), qRound(form_.page.height / kPixel), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
    page.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
    page.fill(Qt::white);
    QPainter painter(&page);
    FormPainter(form_).Paint(painter, values);
    return page;
  };
  const QImage empty = render({});
  for (const KymField& field : form_.fields) {
    const std::string& stored = FieldValue(fields_, field.code);
    ASSERT_FALSE(stored.empty()) << field.code;
    const QImage alone = render({{field.code, QString::fromStdString(Cp1251ToUtf8(stored))}});
    QRect ink;
    for (int y = 0; y < alone.height(); ++y) {
      const auto* a = reinterpret_cast<const QRgb*>(alone.constScanLine(y));
      const auto* b = reinterpret_cast<const QRgb*>(empty.constScanLine(y));
      for (int x = 0; x < alone.width(); ++x)
        if (a[x] != b[x]) ink |= QRect(x, y, 1, 1);
    }
    ASSERT_FALSE(ink.isEmpty()) << field.code << " printed nothing";
    const QRectF inkMillimetres(ink.x() * kPixel, ink.y() * kPixel, ink.width() * kPixel, ink.height() * kPixel);
    const QRectF cell(field.rect.x, field.rect.y, field.rect.width, field.rect.height);
    EXPECT_TRUE(Contains(cell, inkMillimetres, kPixel))
        << field.code << " ink [" << inkMillimetres.x() << ", " << inkMillimetres.y() << ", " << inkMillimetres.width()
        << " x " << inkMillimetres.height() << "] cell [" << cell.x() << ", " << cell.y() << ", " << cell.width()
        << " x " << cell.height() << "]";
  }
}

TEST(AcceptanceTerm, PrintsAsTheNumberOfDays) {
  for (const char* days : {"3", "10", "999"}) {
    FieldMap fields{{"SROK_AC", days}, {"SROC_AR", days}, {"DOC_DATE", "02.03.2026"}};
    TemporaryFolder folder;
    const RenderedDocument rendered = RenderToPdf(OfficialLayout("0401061"), fields, 1, folder / "term.pdf");
    const auto term = std::find_if(rendered.placement.begin(), rendered.placement.end(),
                                   [](const PlacedValue& placed) { return placed.code == "SROK_AC"; });
    ASSERT_NE(term, rendered.placement.end());
    EXPECT_EQ(term->printed.toStdString(), days);
    EXPECT_GE(term->pointSize, kMinimumPoints);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, LongestValues, ::testing::Values("0401060", "0401061"),
                         [](const auto& info) { return std::string("form") + info.param; });

}  // namespace
