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
  int Run(const std::filesystem::path& document) {
    const DataPlaces places = DataPlaces::OfRunningProgram();
    const BankDirectory directory = LoadProgramBankDirectory(places);
    const auto rules = ReadProgramSingleTaxPaymentRules(places);
    return RunCheckCommand(document, {directory, rules ? &*rules : nullptr}, out_, errors_);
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
