// The layout of a document is made once and serves every copy; the next documents of the
// same template reuse what did not change and print as if each were printed alone; a
// template changed on disk is read again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/print/PrintTestSupport.h"
#include "tests/common/TestText.h"

namespace {

struct Job {
  QPdfWriter writer;
  PrintTarget target{&writer};
  explicit Job(const std::filesystem::path& pdf) : writer(QString::fromStdString(pdf.string())) {}
};

void HandOver(KymPrintingLibrary& library, FormPrintingLibrary::FormHandle form, const FieldMap& fields) {
  std::vector<std::string> names, values;
  for (const auto& [code, value] : fields) {
    names.push_back(code);
    values.push_back(value);
  }
  library.SetFormData(form, names, values);
}

// The page as poppler draws it, in grey at 100 dpi.
std::string PageImage(const std::filesystem::path& pdf, int page) {
  const std::filesystem::path image = pdf.parent_path() / ("page" + std::to_string(page));
  CommandOutput("pdftoppm -r 100 -gray -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                Shell(pdf) + " " + Shell(image));
  return ReadBytes(image.string() + ".pgm");
}

void ExpectSamePlacement(const std::vector<PlacedValue>& got, const std::vector<PlacedValue>& wanted) {
  ASSERT_EQ(got.size(), wanted.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(wanted[i].code);
    EXPECT_EQ(got[i].code, wanted[i].code);
    EXPECT_EQ(got[i].printed, wanted[i].printed);
    EXPECT_EQ(got[i].pointSize, wanted[i].pointSize);
    EXPECT_EQ(got[i].lineCount, wanted[i].lineCount);
    EXPECT_EQ(got[i].cut, wanted[i].cut);
    EXPECT_EQ(got[i].text, wanted[i].text);
  }
}

// The sample with long names (set smaller or wrapped) and another number and sum.
FieldMap OtherOrder() {
  FieldMap fields = LoadSample("payment-order.kyd").fields;
  fields["NDOC"] = "77";
  fields["SUM"] = "98765-43";
  fields["PLAT_NAME"] = fields["PLAT_NAME"] + " " + fields["PLAT_NAME"] + " " + fields["PLAT_NAME"];
  fields["POL_NAME"] = W("ООО «Ромашка»");
  fields["CODE"] = "12345678901234567890";
  return fields;
}

TEST(LayoutReuse, CopiesAreIdenticalPagesFromOneFittingOfTheTexts) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils are not installed";
  TemporaryFolder folder;
  KymPrintingLibrary library;
  const auto form = library.OpenForm(OfficialLayout("0401060").string());
  ASSERT_NE(form, 0) << library.LastError();
  HandOver(library, form, LoadSample("payment-order.kyd").fields);
  {
    Job job(folder / "copies.pdf");
    for (int copy = 0; copy < 3; ++copy) library.PrintForm(form, &job.target, "T", 0);
    EXPECT_EQ(library.LayoutCount(), 1) << "the texts are fitted for the first copy only";
    // Other data is fitted anew.
    HandOver(library, form, OtherOrder());
    library.PrintForm(form, &job.target, "T", 0);
    EXPECT_EQ(library.LayoutCount(), 2);
    ASSERT_TRUE(job.target.Finish());
  }
  const std::string first = PageImage(folder / "copies.pdf", 1);
  ASSERT_GT(first.size(), 1000u);
  EXPECT_EQ(PageImage(folder / "copies.pdf", 2), first);
  EXPECT_EQ(PageImage(folder / "copies.pdf", 3), first);
  EXPECT_NE(PageImage(folder / "copies.pdf", 4), first);
}

TEST(LayoutReuse, EachDocumentOfAJobPrintsAsIfItWerePrintedAlone) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils are not installed";
  TemporaryFolder folder;
  const FieldMap sample = LoadSample("payment-order.kyd").fields, other = OtherOrder();
  const RenderedDocument aloneSample = RenderToPdf(OfficialLayout("0401060"), sample, 1, folder / "sample.pdf");
  const RenderedDocument aloneOther = RenderToPdf(OfficialLayout("0401060"), other, 1, folder / "other.pdf");

  KymPrintingLibrary library;
  {
    Job job(folder / "job.pdf");
    for (const FieldMap* fields : {&sample, &other, &sample}) {
      const auto form = library.OpenForm(OfficialLayout("0401060").string());
      ASSERT_NE(form, 0) << library.LastError();
      HandOver(library, form, *fields);
      library.PrintForm(form, &job.target, "T", 0);
      const RenderedDocument& alone = fields == &sample ? aloneSample : aloneOther;
      ExpectSamePlacement(library.LastPlacement(), alone.placement);
      ExpectSamePlacement(library.LastCaptions(), alone.captions);
      library.CloseForm(form);
    }
    ASSERT_TRUE(job.target.Finish());
  }
  EXPECT_EQ(PageImage(folder / "job.pdf", 1), PageImage(folder / "sample.pdf", 1));
  EXPECT_EQ(PageImage(folder / "job.pdf", 2), PageImage(folder / "other.pdf", 1));
  EXPECT_EQ(PageImage(folder / "job.pdf", 3), PageImage(folder / "sample.pdf", 1));
}

TEST(LayoutReuse, ATemplateChangedOnDiskBetweenDocumentsIsReadAgain) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils are not installed";
  TemporaryFolder folder;
  const std::filesystem::path kym = folder / "0401060.kym";
  const std::string original = ReadBytes(OfficialLayout("0401060"));
  WriteBytes(kym, original);
  const FieldMap fields = LoadSample("payment-order.kyd").fields;
  KymPrintingLibrary library;
  {
    Job job(folder / "job.pdf");
    for (int document = 0; document < 2; ++document) {
      if (document == 1) {
        std::string changed = original;
        const std::string title = "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №";
        ASSERT_NE(changed.find(title), std::string::npos);
        changed.replace(changed.find(title), title.size(), "ИЗМЕНЕННЫЙ ЗАГОЛОВОК №");
        WriteBytes(kym, changed);
      }
      const auto form = library.OpenForm(kym.string());
      ASSERT_NE(form, 0) << library.LastError();
      HandOver(library, form, fields);
      library.PrintForm(form, &job.target, "T", 0);
      library.CloseForm(form);
    }
    ASSERT_TRUE(job.target.Finish());
  }
  const auto has = [&](int page, const std::string& word) {
    const std::vector<PdfWord> words = PdfWords(folder / "job.pdf", page);
    return std::any_of(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == word; });
  };
  EXPECT_TRUE(has(1, "ПОРУЧЕНИЕ"));
  EXPECT_FALSE(has(1, "ЗАГОЛОВОК"));
  EXPECT_TRUE(has(2, "ЗАГОЛОВОК")) << "the changed caption is printed";
  EXPECT_FALSE(has(2, "ПОРУЧЕНИЕ"));
}

}  // namespace
