#include "PdfExport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "FormIdentity.h"
#include "PrintTestSupport.h"
#include "Settings.h"
#include "SupportLibrary.h"

namespace {

namespace fs = std::filesystem;

// A program folder with the official templates, and a profile of its own.
class PdfExport : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(program_ / "bin");
    for (const char* id : {"0401060", "0401061"})
      fs::copy_file(OfficialTemplate(id), program_ / "bin" / (std::string(id) + ".kym"));
    SetProgramDirectory(program_ / "bin");
    SetApplicationProfilePath(program_ / "profile" / "vyr_l.ini");
  }
  void TearDown() override { SetProgramDirectory(VYR_PROGRAM_DIR); }

  int Export(const fs::path& document, std::optional<int> copies) {
    errors_.str({});
    return ExportDocumentToPdf(document, pdf_, copies, errors_);
  }

  TemporaryFolder program_;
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

TEST_F(PdfExport, TakesTheCopiesFromTheProfileWithFourByDefault) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils are not installed";
  ASSERT_EQ(Export(SampleDocument("payment-order.kyd"), std::nullopt), kPdfExportDone) << errors_.str();
  EXPECT_EQ(PdfPageCount(pdf_), 4);
  Profile().WriteInt(kCommonFormsSection, "nCopyes", 1);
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
      {"unreadable file", program_ / "absent.kyd", 1, "Не удалось прочитать документ"},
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

TEST_F(PdfExport, ReportsAPdfThatCannotBeWritten) {
  pdf_ = program_ / "no-such-folder" / "out.pdf";
  EXPECT_EQ(Export(SampleDocument("payment-order.kyd"), 1), kPdfExportUnusableInput);
  EXPECT_NE(errors_.str().find("Не удалось записать PDF"), std::string::npos) << errors_.str();
}

}  // namespace
