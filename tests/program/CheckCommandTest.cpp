#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "program/CheckCommand.h"
#include "program/ProgramCommandLine.h"
#include "vocab/BankDirectory.h"
#include "forms/CheckSources.h"
#include "forms/SingleTaxPayment.h"
#include "core/Clock.h"
#include "core/DataPlaces.h"
#include "tests/common/LocalNoon.h"
#include "tests/common/TestText.h"

namespace {


// A payment order of 05.03.2026 that passes every check there: all required fields with
// real check digits, no tax payment. The clock is set to the day after.
constexpr const char* kCorrectOrder =
    "ID\t0401060\n"
    "NDOC\t15\nDOC_DATE\t5.3.2026\nSUM_NUMB\t1200-00\n"
    "SUM_TEXT\tОдна тысяча двести рублей 00 копеек\n"
    "PLAT_INN\t7707083893\nPLAT_NAME\tООО «Ромашка»\nPLAT_ACC\t40702810938260104967\n"
    "BPLT_NAME\tПАО СБЕРБАНК Г. МОСКВА\nBPLT_BIC\t044525225\nBPLT_ACC\t30101810400000000225\n"
    "BPOL_NAME\tПАО СБЕРБАНК Г. МОСКВА\nBPOL_BIC\t044525225\nBPOL_ACC\t30101810400000000225\n"
    "POLU_INN\t7727406020\nPOLU_NAME\tООО «Лютик»\nPOLU_ACC\t40702810938120061991\n"
    "NDS\tОплата по счету 15\n";

class CheckCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentTimeForTesting(LocalNoon(6, 3, 2026));
    folder_ = std::filesystem::temp_directory_path() /
              ("vyr-check-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    SetCurrentTimeForTesting(std::nullopt);
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path WriteDocument(std::string_view utf8) {
    const auto path = folder_ / "document.kyd";
    std::ofstream(path, std::ios::binary) << W(utf8);
    return path;
  }

  // The directory and the rules the program itself would use, made for the test.
  int Run(const std::filesystem::path& document, CheckOutput output = CheckOutput::Plain) {
    return Run(std::vector<std::filesystem::path>{document}, output);
  }
  int Run(const std::vector<std::filesystem::path>& documents, CheckOutput output = CheckOutput::Plain) {
    const DataPlaces places = DataPlaces::OfRunningProgram();
    const BankDirectory directory = LoadProgramBankDirectory(places);
    const auto rules = ReadProgramSingleTaxPaymentRules(places);
    return RunCheckCommand(documents, {directory, rules ? &*rules : nullptr}, out_, errors_, output);
  }

  std::filesystem::path folder_;
  std::ostringstream out_;
  std::ostringstream errors_;
};

TEST_F(CheckCommandTest, CorrectDocumentSaysSoAndExitsZero) {
  EXPECT_EQ(Run(WriteDocument(kCorrectOrder)), kExitCorrect);
  EXPECT_EQ(out_.str(), "Документ заполнен правильно\n");
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(CheckCommandTest, FaultsArePrintedOnePerLineInUtf8AndExitOne) {
  std::string document = kCorrectOrder;
  document += "PLAT_INN\t123\nOCHER\t07\n";  // a later line replaces the earlier value
  EXPECT_EQ(Run(WriteDocument(document)), kExitFaults);
  EXPECT_EQ(out_.str(),
            "Неверный формат ИНН Плательщика\n"
            "Очередность платежа должна лежать в диапазоне от 1 до 5\n");
}

// A warning does not make the document faulty: its line comes after the faults and begins
// «Замечание: », and alone it exits 0.
TEST_F(CheckCommandTest, WarningsFollowTheFaultsMarkedAndAloneExitZero) {
  std::string document = kCorrectOrder;
  document += "CODE\t424330352486400000000ЛС12\n";
  EXPECT_EQ(Run(WriteDocument(document)), kExitCorrect);
  const std::string warning = "Замечание: УИН в поле Код содержит буквы: 424330352486400000000ЛС12 (часть банков не принимает)\n";
  EXPECT_EQ(out_.str(), warning);

  out_.str("");
  document += "OCHER\t07\n";
  EXPECT_EQ(Run(WriteDocument(document)), kExitFaults);
  EXPECT_EQ(out_.str(), "Очередность платежа должна лежать в диапазоне от 1 до 5\n" + warning);
}

// --json: one object per file and line, the messages in the plain output's order and texts.
TEST_F(CheckCommandTest, JsonGivesEachFilesVerdictAndMessagesWithSeverityAndField) {
  std::string document = kCorrectOrder;
  document += "CODE\t424330352486400000000ЛС12\nOCHER\t07\n";
  const auto correct = folder_ / "correct.kyd";
  std::filesystem::copy_file(WriteDocument(kCorrectOrder), correct);
  // A name with a quote and a backslash, which JSON escapes.
  const auto faulty = folder_ / "fa\"ul\\ty.kyd";
  std::filesystem::copy_file(WriteDocument(document), faulty);
  EXPECT_EQ(Run({correct, faulty, folder_ / "missing.kyd"}, CheckOutput::Json),
            kExitUnusableInput);
  std::istringstream lines(out_.str());
  std::string line;
  std::vector<std::string> objects;
  while (std::getline(lines, line)) objects.push_back(line);
  ASSERT_EQ(objects.size(), 3u) << out_.str();
  EXPECT_EQ(objects[0], "{\"file\": \"" + correct.string() + "\", \"verdict\": \"correct\", \"messages\": []}");
  EXPECT_EQ(objects[1],
            "{\"file\": \"" + folder_.string() + "/fa\\\"ul\\\\ty.kyd\", \"verdict\": \"faults\", \"messages\": ["
            "{\"severity\": \"fault\", \"field\": {\"id\": \"OCHER\", \"number\": 21, \"name\": \"Очередность платежа\"}, "
            "\"text\": \"Очередность платежа должна лежать в диапазоне от 1 до 5\"}, "
            "{\"severity\": \"warning\", \"field\": {\"id\": \"CODE\", \"number\": 22, \"name\": \"Код платежа\"}, "
            "\"text\": \"УИН в поле Код содержит буквы: 424330352486400000000ЛС12 (часть банков не принимает)\"}]}");
  EXPECT_NE(objects[2].find("\"verdict\": \"unusable\""), std::string::npos) << objects[2];
  EXPECT_NE(objects[2].find("missing.kyd"), std::string::npos) << objects[2];
  EXPECT_NE(errors_.str().find("missing.kyd"), std::string::npos) << errors_.str();

  // Only warnings: the verdict says so and the exit is 0.
  out_.str("");
  std::string warned = kCorrectOrder;
  warned += "CODE\t424330352486400000000ЛС12\n";
  EXPECT_EQ(Run(WriteDocument(warned), CheckOutput::Json), kExitCorrect);
  EXPECT_NE(out_.str().find("\"verdict\": \"warnings\""), std::string::npos) << out_.str();
}

TEST_F(CheckCommandTest, TaxFieldsAreCompletedBeforeTheCheck) {
  // Status given, tax fields empty: the check command fills them with "0" first, so the
  // status-consistency rule does not fire.
  std::string document = kCorrectOrder;
  document += "SSTATUS\t01\n";
  EXPECT_EQ(Run(WriteDocument(document)), kExitCorrect) << out_.str();
}

TEST_F(CheckCommandTest, UnusableInputExitsTwoWithAReason) {
  EXPECT_EQ(Run(folder_ / "missing.kyd"), kExitUnusableInput);
  EXPECT_NE(errors_.str().find("missing.kyd"), std::string::npos) << errors_.str();

  errors_.str("");
  EXPECT_EQ(Run(WriteDocument("ID\t0401099\nNDOC\t1\n")), kExitUnusableInput);
  EXPECT_NE(errors_.str().find("0401099"), std::string::npos) << errors_.str();
  EXPECT_EQ(out_.str(), "");
}

}  // namespace
