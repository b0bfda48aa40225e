#include "gui/print/PdfExport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <sstream>

#include "forms/DocumentPrinting.h"
#include "core/FormIdentity.h"
#include "tests/gui/print/PrintTestSupport.h"
#include "core/Settings.h"
#include "core/DataPlaces.h"

namespace {

namespace fs = std::filesystem;

// A program folder with the official templates, and a profile of its own.
class PdfExport : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(program_ / "bin");
    for (const char* id : {"0401060", "0401061"})
      fs::copy_file(OfficialLayout(id), program_ / "bin" / (std::string(id) + ".kym"));
  }

  int Export(const fs::path& document, std::optional<int> copies) {
    errors_.str({});
    return ExportDocumentToPdf(places_, profile_, document, pdf_, copies, errors_);
  }

  TemporaryFolder program_;
  const DataPlaces places_{program_ / "bin"};
  ApplicationProfile profile_{program_ / "profile" / "vyr_l.ini"};
  fs::path pdf_ = program_ / "out.pdf";
  std::ostringstream errors_;
};

TEST_F(PdfExport, WritesOnePagePerRequestedCopy) {
  ASSERT_EQ(Export(SampleDocument("payment-request.kyd"), 2), kPdfExportDone) << errors_.str();
  EXPECT_TRUE(errors_.str().empty());
  ASSERT_TRUE(fs::exists(pdf_));
  EXPECT_FALSE(fs::exists(program_ / "out.pdf.part"));
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils are not installed";
  EXPECT_EQ(PdfPageCount(pdf_), 2);
  const std::vector<PdfWord> words = PdfWords(pdf_, 2);
  EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "48730-05"; }));
}

TEST_F(PdfExport, PrintsAnOlderAcceptanceTermGivenAsADateAsItsDays) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils are not installed";
  const fs::path document = program_ / "older.kyd";
  WriteBytes(document, "ID\t0401061\nDOC_DATE\t02.03.2026\nSROC_AR\t12.03.2026\nSROK_AC\t12.03.2026\n");
  ASSERT_EQ(Export(document, 1), kPdfExportDone) << errors_.str();
  const std::vector<PdfWord> words = PdfWords(pdf_);
  EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "10"; }));
  EXPECT_FALSE(std::any_of(words.begin(), words.end(), [](const PdfWord& w) { return w.text.find("12.03") != std::string::npos; }));
}

TEST_F(PdfExport, TakesTheCopiesFromTheProfileWithFourByDefault) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils are not installed";
  ASSERT_EQ(Export(SampleDocument("payment-order.kyd"), std::nullopt), kPdfExportDone) << errors_.str();
  EXPECT_EQ(PdfPageCount(pdf_), 4);
  profile_.WriteInt(kCommonFormsSection, "nCopyes", 1);
  ASSERT_EQ(Export(SampleDocument("payment-order.kyd"), std::nullopt), kPdfExportDone) << errors_.str();
  EXPECT_EQ(PdfPageCount(pdf_), 1);
  ASSERT_EQ(Export(SampleDocument("payment-order.kyd"), 3), kPdfExportDone) << errors_.str();
  EXPECT_EQ(PdfPageCount(pdf_), 3);
}

TEST_F(PdfExport, RefusesUnusableInputWithAMessageAndLeavesAnOldPdfAlone) {
  WriteBytes(pdf_, "old");
  WriteBytes(program_ / "unknown.kyd", "ID\t0401099\nNDOC\t1\n");
  WriteBytes(program_ / "empty.kyd", "");
  fs::create_directories(program_ / "bare");
  struct Case {
    const char* what;
    fs::path document;
    std::optional<int> copies;
    const char* message;
  };
  const Case cases[] = {
      {"unreadable file", program_ / "absent.kyd", 1, "Не удалось прочитать файл «"},
      {"unknown form", program_ / "unknown.kyd", 1, "неизвестного вида «0401099»"},
      {"empty file", program_ / "empty.kyd", 1, "неизвестного вида «»"},
      {"no copies", SampleDocument("payment-order.kyd"), 0, "Число копий 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Export(c.document, c.copies), kPdfExportUnusableInput) << c.what;
    EXPECT_NE(errors_.str().find(c.message), std::string::npos) << c.what << ": " << errors_.str();
    EXPECT_EQ(ReadBytes(pdf_), "old") << c.what;
  }

  fs::remove(program_ / "bin" / "0401061.kym");
  EXPECT_EQ(Export(SampleDocument("payment-request.kyd"), 1), kPdfExportUnusableInput);
  EXPECT_NE(errors_.str().find("Шаблон печати непригоден"), std::string::npos) << errors_.str();
  EXPECT_NE(errors_.str().find("0401061.kym"), std::string::npos) << errors_.str();
  EXPECT_EQ(ReadBytes(pdf_), "old");
}

// Several documents go into one file, each with its copies; one that cannot be printed
// stops the whole print, is named, and leaves the earlier PDF as it was.
TEST_F(PdfExport, PrintsSeveralDocumentsIntoOneFileOrNone) {
  const std::vector<fs::path> both = {SampleDocument("payment-order.kyd"), SampleDocument("payment-request.kyd")};
  errors_.str({});
  ASSERT_EQ(ExportDocumentsToPdf(places_, profile_, both, pdf_, 3, errors_), kPdfExportDone) << errors_.str();
  if (HavePopplerTools()) {
    EXPECT_EQ(PdfPageCount(pdf_), 6);
  }

  WriteBytes(pdf_, "old");
  fs::remove(program_ / "bin" / "0401061.kym");
  errors_.str({});
  EXPECT_EQ(ExportDocumentsToPdf(places_, profile_, both, pdf_, 1, errors_), kPdfExportUnusableInput);
  EXPECT_NE(errors_.str().find(both[1].string() + ": Шаблон печати непригоден"), std::string::npos) << errors_.str();
  EXPECT_EQ(errors_.str().find(both[0].string()), std::string::npos) << errors_.str();
  EXPECT_EQ(ReadBytes(pdf_), "old");

  errors_.str({});
  EXPECT_EQ(ExportDocumentsToPdf(places_, profile_, {}, pdf_, 1, errors_), kPdfExportUnusableInput);
  EXPECT_EQ(ReadBytes(pdf_), "old");
}

TEST_F(PdfExport, ReportsAPdfThatCannotBeWritten) {
  pdf_ = program_ / "no-such-folder" / "out.pdf";
  EXPECT_EQ(Export(SampleDocument("payment-order.kyd"), 1), kPdfExportUnusableInput);
  EXPECT_EQ(errors_.str(), "Не удалось записать файл «" + pdf_.string() + "»: файл или папка не найдены\n");
}

}  // namespace

namespace {

// Outputs and sources a careless or hostile user can hand to --pdf: each is refused with
// its reason, nothing hangs, and the document, the templates and any earlier PDF stay byte
// for byte as they were.
TEST_F(PdfExport, RefusesHostileOutputsAndSourcesAndChangesNothing) {
  const fs::path document = program_ / "d.kyd";
  fs::copy_file(SampleDocument("payment-order.kyd"), document);
  const std::string documentBytes = ReadBytes(document);
  const fs::path orderTemplate = program_ / "bin" / "0401060.kym";
  const std::string templateBytes = ReadBytes(orderTemplate);
  struct Case {
    const char* what;
    std::function<fs::path()> arrange;  // the PDF path handed to the export
    std::optional<int> copies;
    std::string message;
  };
  const fs::path pdf = program_ / "out.pdf";
  const Case cases[] = {
      {"the document as the output", [&] { return document; }, 1,
       "Не удалось записать файл «" + document.string() + "»: это тот же файл, что и исходный\n"},
      {"a link to the document as the output",
       [&] {
         fs::create_symlink(document, program_ / "link.pdf");
         return program_ / "link.pdf";
       },
       1, "»: это тот же файл, что и исходный\n"},
      {"the template as the output", [&] { return orderTemplate; }, 1, "»: это тот же файл, что и исходный\n"},
      {"a FIFO as the output",
       [&] {
         EXPECT_EQ(::mkfifo((program_ / "fifo.pdf").c_str(), 0666), 0);
         return program_ / "fifo.pdf";
       },
       1, "»: это не обычный файл, а устройство, канал или сокет\n"},
      {"a read-only earlier PDF",
       [&] {
         WriteBytes(program_ / "ro.pdf", "old");
         fs::permissions(program_ / "ro.pdf", fs::perms::owner_read);
         return program_ / "ro.pdf";
       },
       1, "»: файл защищен от записи\n"},
      {"more copies than the settings allow",
       [&] {
         WriteBytes(pdf, "old");
         return pdf;
       },
       kMaxCopies + 1, "Число копий 1001 больше наибольшего допустимого (1000), PDF не создан\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path out = c.arrange();
    const bool existed = fs::exists(fs::symlink_status(out));
    const std::string before = fs::is_regular_file(out) ? ReadBytes(out) : "";
    errors_.str({});
    EXPECT_EQ(ExportDocumentToPdf(places_, profile_, document, out, c.copies, errors_), kPdfExportUnusableInput);
    const std::string said = errors_.str();
    EXPECT_TRUE(said.size() >= c.message.size() && said.compare(said.size() - c.message.size(), c.message.size(),
                                                                 c.message) == 0)
        << said;
    EXPECT_EQ(said.find("QPdf"), std::string::npos) << said;
    EXPECT_EQ(ReadBytes(document), documentBytes);
    EXPECT_EQ(ReadBytes(orderTemplate), templateBytes);
    EXPECT_EQ(fs::exists(fs::symlink_status(out)), existed);
    if (fs::is_regular_file(out)) {
      EXPECT_EQ(ReadBytes(out), before);
    }
  }
}

TEST_F(PdfExport, AFifoOrAnEmptyFileAsTheTemplateIsUnusableAndDoesNotHang) {
  WriteBytes(pdf_, "old");
  const fs::path orderTemplate = program_ / "bin" / "0401060.kym";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* reason;
  };
  const Case cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(orderTemplate.c_str(), 0666), 0); },
       "это не обычный файл, а устройство, канал или сокет"},
      {"empty file", [&] { WriteBytes(orderTemplate, ""); }, "шаблон пуст"},
      {"only a page line", [&] { WriteBytes(orderTemplate, "page size=A4\n"); }, "шаблон пуст"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(orderTemplate);
    c.arrange();
    EXPECT_EQ(Export(SampleDocument("payment-order.kyd"), 1), kPdfExportUnusableInput);
    EXPECT_NE(errors_.str().find("Шаблон печати непригоден"), std::string::npos) << errors_.str();
    EXPECT_NE(errors_.str().find(c.reason), std::string::npos) << errors_.str();
    EXPECT_EQ(ReadBytes(pdf_), "old");
  }
}

}  // namespace
