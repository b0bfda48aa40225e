// The painted page: every value inside its cell (the painter's own record and the PDF's
// text boxes), copies as pages, the job title, embedded fonts, ignored names.
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sstream>

#include "print/KymParser.h"
#include "tests/gui/print/PrintTestSupport.h"
#include "tests/common/TestText.h"

namespace {

constexpr double kTolerance = 0.05;  // mm

bool Contains(const QRectF& outer, const QRectF& inner, double tolerance = kTolerance) {
  return inner.left() >= outer.left() - tolerance && inner.top() >= outer.top() - tolerance &&
         inner.right() <= outer.right() + tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

std::string Describe(const PlacedValue& placed) {
  std::ostringstream out;
  out << placed.code << " text [" << placed.text.x() << ", " << placed.text.y() << ", " << placed.text.width()
      << " x " << placed.text.height() << "] cell [" << placed.cell.x() << ", " << placed.cell.y() << ", "
      << placed.cell.width() << " x " << placed.cell.height() << "]";
  return out.str();
}

struct Sample {
  const char* file;
  const char* formId;
};

class SampleDocument : public ::testing::TestWithParam<Sample> {
 protected:
  void SetUp() override {
    document_ = LoadSample(GetParam().file);
    ASSERT_EQ(document_.formId, GetParam().formId);
    rendered_ = RenderToPdf(OfficialLayout(GetParam().formId), document_.fields, 1, pdf_);
    ASSERT_TRUE(rendered_.error.empty()) << rendered_.error;
  }
  TemporaryFolder folder_;
  std::filesystem::path pdf_ = folder_ / "sample.pdf";
  DocumentContent document_;
  RenderedDocument rendered_;
};

TEST_P(SampleDocument, PrintsEveryFilledRequisiteWhole) {
  for (const PlacedValue& placed : rendered_.placement) {
    const std::string& stored = FieldValue(document_.fields, placed.code);
    const bool blank = stored.find_first_not_of(' ') == std::string::npos;
    EXPECT_EQ(placed.printed.isEmpty(), blank) << placed.code;
    EXPECT_FALSE(placed.cut) << placed.code << " was cut: " << placed.printed.toStdString();
  }
}

TEST_P(SampleDocument, KeepsEveryValueInsideItsCell) {
  for (const PlacedValue& placed : rendered_.placement) {
    if (placed.printed.isEmpty()) continue;
    EXPECT_TRUE(Contains(placed.cell, placed.text)) << Describe(placed);
  }
}

TEST_P(SampleDocument, PutsEveryWordOfAValueInsideItsCellInThePdf) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils are not installed";
  const std::vector<PdfWord> words = PdfWords(pdf_);
  ASSERT_FALSE(words.empty());
  for (const PlacedValue& placed : rendered_.placement) {
    for (const QString& word : placed.printed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
      const std::string text = word.toStdString();
      const bool inCell = std::any_of(words.begin(), words.end(), [&](const PdfWord& pdfWord) {
        // Text boxes of pdftotext reach a little above the glyphs (the font's ascent).
        return pdfWord.text == text &&
               Contains(placed.cell, QRectF(QPointF(pdfWord.left, pdfWord.top), QPointF(pdfWord.right, pdfWord.bottom)), 0.6);
      });
      EXPECT_TRUE(inCell) << "word «" << text << "» of " << Describe(placed);
    }
  }
}

TEST_P(SampleDocument, SetsEveryCaptionWholeAtItsOwnSizeInsideItsCell) {
  const KymParseResult parsed = LoadKymLayout(OfficialLayout(GetParam().formId));
  ASSERT_TRUE(parsed.Ok()) << parsed.error;
  ASSERT_EQ(rendered_.captions.size(), parsed.form->texts.size());
  for (std::size_t i = 0; i < rendered_.captions.size(); ++i) {
    const PlacedValue& caption = rendered_.captions[i];
    const KymText& text = parsed.form->texts[i];
    QString expected = QString::fromStdString(text.content);
    QString printed = caption.printed;
    if (text.style.wrap) {  // wrapped captions may break anywhere between words
      expected.replace(QLatin1Char('\n'), QLatin1Char(' '));
      printed.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    EXPECT_EQ(printed, expected) << "line " << text.sourceLine;
    EXPECT_DOUBLE_EQ(caption.pointSize, parsed.form->fonts[text.style.font].size) << text.content;
    EXPECT_FALSE(caption.cut) << text.content;
    EXPECT_TRUE(Contains(caption.cell, caption.text)) << text.content;
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleDocument,
                         ::testing::Values(Sample{"payment-order.kyd", "0401060"},
                                           Sample{"payment-request.kyd", "0401061"}),
                         [](const auto& info) { return std::string("form") + info.param.formId; });

TEST(PrintedPage, ShowsTheSumAndDatesInTheirPrintedForms) {
  TemporaryFolder folder;
  const DocumentContent request = LoadSample("payment-request.kyd");
  const RenderedDocument rendered = RenderToPdf(OfficialLayout("0401061"), request.fields, 1, folder / "r.pdf");
  std::map<std::string, QString> printed;
  for (const PlacedValue& placed : rendered.placement) printed[placed.code] = placed.printed;
  EXPECT_EQ(printed["SUM_NUMB"], "48730-05");        // stored 48730-5
  EXPECT_EQ(printed["DOC_DATE"], "02.03.2026");      // stored 2.3.2026
  EXPECT_EQ(printed["SROK_AC"], "3");                // days for the acceptance
  EXPECT_EQ(printed["VID_OPER"], "02");
}

TEST(PrintedPage, ShrinksOverlongValuesAndStillKeepsThemInsideTheirCells) {
  FieldMap fields;
  const std::string longName(400, 'W');
  for (const char* code : {"PLAT_NAME", "POLU_NAME", "BPLT_NAME", "BPOL_NAME", "SUM_TEXT", "NDS"})
    fields[code] = longName;
  fields["PLAT_INN"] = std::string(60, '7');
  fields["CODE"] = "1234567890123456789012345";
  fields["SUM_NUMB"] = "999999999999999-99";
  fields["NDOC"] = "1234567890123";
  fields["OCHER"] = std::string(30, '5');
  TemporaryFolder folder;
  const RenderedDocument rendered = RenderToPdf(OfficialLayout("0401060"), fields, 1, folder / "long.pdf");
  ASSERT_TRUE(rendered.error.empty()) << rendered.error;
  int checked = 0;
  for (const PlacedValue& placed : rendered.placement) {
    if (placed.printed.isEmpty()) continue;
    ++checked;
    EXPECT_TRUE(Contains(placed.cell, placed.text)) << Describe(placed);
    EXPECT_GE(placed.pointSize, 3.5) << placed.code;
  }
  EXPECT_EQ(checked, static_cast<int>(fields.size()));
  std::map<std::string, PlacedValue> byCode;
  for (const PlacedValue& placed : rendered.placement) byCode[placed.code] = placed;
  EXPECT_LT(byCode["CODE"].pointSize, 9);        // 25 digits fit only in smaller type
  EXPECT_FALSE(byCode["CODE"].cut);
  EXPECT_TRUE(byCode["PLAT_NAME"].cut);          // 400 letters cannot fit at all
  EXPECT_TRUE(byCode["PLAT_NAME"].printed.endsWith(QChar(0x2026)));
  EXPECT_GT(byCode["NDS"].lineCount, 1);
}

TEST(PrintedPage, WrapsALongNameOnWordsInsteadOfShrinkingIt) {
  FieldMap fields;
  fields["PLAT_NAME"] = W("Общество с ограниченной ответственностью «Торговый дом «Волжские мануфактуры»");
  TemporaryFolder folder;
  const RenderedDocument rendered = RenderToPdf(OfficialLayout("0401060"), fields, 1, folder / "wrap.pdf");
  const auto name = std::find_if(rendered.placement.begin(), rendered.placement.end(),
                                 [](const PlacedValue& placed) { return placed.code == "PLAT_NAME"; });
  ASSERT_NE(name, rendered.placement.end());
  EXPECT_EQ(name->lineCount, 2);
  EXPECT_DOUBLE_EQ(name->pointSize, 9);
  EXPECT_TRUE(name->printed.startsWith(QStringLiteral("Общество с ограниченной ответственностью")));
}

TEST(PrintedPage, IgnoresNamesTheTemplateDoesNotUse) {
  FieldMap plain = LoadSample("payment-order.kyd").fields;
  FieldMap extended = plain;
  extended["AAA_UNKNOWN"] = "x";
  extended["ZZZ_UNKNOWN"] = std::string(5000, 'y');
  extended["NDS_PR"] = "22";
  TemporaryFolder folder;
  const RenderedDocument a = RenderToPdf(OfficialLayout("0401060"), plain, 1, folder / "a.pdf");
  const RenderedDocument b = RenderToPdf(OfficialLayout("0401060"), extended, 1, folder / "b.pdf");
  ASSERT_EQ(a.placement.size(), b.placement.size());
  for (std::size_t i = 0; i < a.placement.size(); ++i) {
    EXPECT_EQ(a.placement[i].code, b.placement[i].code);
    EXPECT_EQ(a.placement[i].printed, b.placement[i].printed) << a.placement[i].code;
  }
}

TEST(PrintJob, PrintsOnePagePerCopyUnderTheDocumentTitleWithFontsEmbedded) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils are not installed";
  TemporaryFolder folder;
  const DocumentContent order = LoadSample("payment-order.kyd");
  for (int copies : {1, 3}) {
    const auto pdf = folder / ("copies" + std::to_string(copies) + ".pdf");
    const RenderedDocument rendered =
        RenderToPdf(OfficialLayout("0401060"), order.fields, copies, pdf, W("Платежное поручение315"));
    EXPECT_EQ(rendered.pages, copies);
    EXPECT_EQ(PdfPageCount(pdf), copies);
    if (copies == 3) {
      const std::vector<PdfWord> last = PdfWords(pdf, 3);
      EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const PdfWord& w) { return w.text == "7701234560"; }))
          << "the third copy is complete";
    }
  }
  const std::string info = CommandOutput("pdfinfo " + Shell(folder / "copies1.pdf"));
  EXPECT_NE(info.find("Платежное поручение315"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;

  const std::string fonts = CommandOutput("pdffonts " + Shell(folder / "copies1.pdf"));
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
  std::istringstream lines(fonts);
  int embedded = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find("Liberation") != std::string::npos) {
      EXPECT_NE(line.find(" yes "), std::string::npos) << line;
      ++embedded;
    }
  EXPECT_GE(embedded, 2);
}

TEST(PrintJob, RunsOnAPrinterDeviceToo) {
  TemporaryFolder folder;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((folder / "printer.pdf").string()));
  KymPrintingLibrary library;
  const auto form = library.OpenForm(OfficialLayout("0401061").string());
  ASSERT_NE(form, 0) << library.LastError();
  library.SetFormData(form, {"PLAT_INN"}, {"7719876543"});
  {
    PrintTarget target(&printer);
    library.PrintForm(form, &target, W("Платежное требование48"), 0);
    library.PrintForm(form, &target, W("Платежное требование48"), 0);
    EXPECT_EQ(target.PageCount(), 2);
    EXPECT_EQ(printer.docName(), QStringLiteral("Платежное требование48"));
  }
  if (HavePopplerTools()) EXPECT_EQ(PdfPageCount(folder / "printer.pdf"), 2);
}

TEST(PrintJob, PrintsNothingFromATemplateThatCannotBeParsed) {
  TemporaryFolder folder;
  WriteBytes(folder / "broken.kym", "page size=A4\nfont id=f family=X size=8\nfield code=A x=1 y=1 font=f\n");
  KymPrintingLibrary library;
  const auto form = library.OpenForm((folder / "broken.kym").string());
  EXPECT_EQ(form, 0);
  EXPECT_NE(library.LastError().find("строка 3"), std::string::npos) << library.LastError();
  EXPECT_EQ(library.OpenForm((folder / "absent.kym").string()), 0);

  QPdfWriter writer(QString::fromStdString((folder / "none.pdf").string()));
  PrintTarget target(&writer);
  library.SetFormData(form, {"A"}, {"1"});
  library.PrintForm(form, &target, "T", 0);
  EXPECT_EQ(target.PageCount(), 0);
  EXPECT_FALSE(library.LastError().empty());
}

}  // namespace
