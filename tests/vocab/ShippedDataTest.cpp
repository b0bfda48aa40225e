#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/AccountKey.h"
#include "vocab/BankDirectory.h"
#include "tools/BankDirectoryWriter.h"
#include "vocab/BankIndex.h"
#include "vocab/VocabularyCollection.h"
#include "core/PaymentRules.h"
#include "core/RequisiteChecks.h"
#include "tests/vocab/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

const std::filesystem::path kProgramVoc = std::filesystem::path(VYR_PROGRAM_DIR) / "voc";
const std::filesystem::path kSourceVoc = std::filesystem::path(VYR_TEST_DATA_DIR) / ".." / "resources" / "voc";

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct ShippedVocabulary {
  const char* name;
  bool (*valueIsValid)(std::string_view);
};

bool KbkValue(std::string_view v) { return CheckKbkFormat(v) && (v == "0" || (v.size() == 20 && IsDigits(v))); }
bool OkatoValue(std::string_view v) { return CheckOktmoFormat(v) && IsDigits(v); }
bool StatusValue(std::string_view v) { return IsPayerStatus(v); }
bool PaymentTypeValue(std::string_view v) { return v == "0" || v.size() == 2; }

const ShippedVocabulary kShipped[] = {
    {"Код КБК", KbkValue},
    {"Код ОКАТО", OkatoValue},
    {"Статус", StatusValue},
    {"Основание платежа", CheckTaxBasis},
    {"Тип платежа", PaymentTypeValue},
};

TEST(ShippedVocabularies, AreAllInTheProgramFolderWithValuesTheFormsAccept) {
  VocabularyCollection collection;
  collection.LoadAll((kProgramVoc / "*.vc1").string());
  EXPECT_EQ(collection.Size(), std::size(kShipped));
  for (const auto& shipped : kShipped) {
    SCOPED_TRACE(shipped.name);
    const VocabularyTable* table = collection.Find(W(shipped.name));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->ColumnCount(), 2);
    EXPECT_EQ(U(table->ColumnName(0)), "Значение");
    EXPECT_EQ(U(table->ColumnName(1)), "Комментарий");
    ASSERT_GT(table->RowCount(), 0);
    std::set<std::string> values;
    for (int row = 0; row < table->RowCount(); ++row) {
      const auto& cells = table->Cells(row);
      ASSERT_EQ(cells.size(), 2u) << "row " << row;
      EXPECT_TRUE(shipped.valueIsValid(cells[0])) << "value '" << U(cells[0]) << "'";
      EXPECT_FALSE(cells[1].empty()) << "value '" << U(cells[0]) << "' has no comment";
      EXPECT_TRUE(values.insert(cells[0]).second) << "value '" << U(cells[0]) << "' twice";
    }
  }
}

TEST(ShippedVocabularies, OfferEveryTaxBasisAndTheSingleTaxPayment) {
  VocabularyCollection collection;
  collection.LoadAll((kProgramVoc / "*.vc1").string());
  const auto hasValue = [&](const char* vocabulary, const char* value) {
    const VocabularyTable* table = collection.Find(W(vocabulary));
    return table && table->FindRow({{W("Значение"), W(value)}}) >= 0;
  };
  for (const CodeMeaning& basis : TaxBases()) EXPECT_TRUE(hasValue("Основание платежа", U(basis.code).c_str())) << U(basis.code);
  for (const char* removed : {"ТР", "ПР", "АП", "АР", "БФ"}) EXPECT_FALSE(hasValue("Основание платежа", removed)) << removed;
  EXPECT_TRUE(hasValue("Код КБК", "18201061201010000510"));
  for (const CodeMeaning& status : PayerStatuses()) EXPECT_TRUE(hasValue("Статус", status.code.data())) << status.code;
  for (const char* abolished : {"09", "10", "11", "12"}) EXPECT_FALSE(hasValue("Статус", abolished)) << abolished;
}

TEST(ShippedVocabularies, AreStoredWithCrLfLineEndsOnly) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSourceVoc)) {
    if (entry.path().extension() != ".vc1") continue;
    ++files;
    const std::string bytes = TempFolder::Read(entry.path());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << entry.path();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << entry.path() << " byte " << i;
      }
    }
    // 0x98 is no Windows-1251 character, but it is in every UTF-8 "И": a file left in UTF-8.
    EXPECT_EQ(bytes.find('\x98'), std::string::npos) << entry.path();
  }
  // The statuses and bases are made at build time from the rules' tables.
  EXPECT_EQ(files, static_cast<int>(std::size(kShipped)) - 2);
}

TEST(AccountKey, PassesPublishedRequisitesAndFailsACorruptedDigit) {
  const struct {
    const char* bik;
    const char* account;
    bool valid;
  } cases[] = {
      {"044525225", "40702810938260104967", true},
      {"044525225", "30101810400000000225", true},
      {"049401601", "30101810400000000601", true},
      {"017003983", "40102810445370000059", true},
      {"004525988", "40102810545370000003", true},
      {"044525225", "30101810500000000225", false},
      {"044525225", "40702810938260104968", false},
      {"04452522", "30101810400000000225", false},
  };
  for (const auto& c : cases) EXPECT_EQ(AccountKeyIsValid(c.bik, c.account), c.valid) << c.bik << " " << c.account;
}

std::vector<BankRow> SampleBanks() {
  std::string error;
  auto banks = ReadBanksTsv(std::filesystem::path(VYR_TEST_DATA_DIR) / ".." / "resources" / "banks" / "banks.tsv", error);
  if (!banks) ADD_FAILURE() << error;
  return banks.value_or(std::vector<BankRow>{});
}

TEST(SampleBankDirectory, HoldsOnlyBanksWhoseCorrespondentAccountPassesTheKey) {
  const auto banks = SampleBanks();
  ASSERT_GE(banks.size(), 10u);
  std::set<std::string> biks;
  for (const auto& bank : banks) {
    EXPECT_TRUE(bank.bik.size() == 9 && IsDigits(bank.bik)) << bank.bik;
    EXPECT_TRUE(AccountKeyIsValid(bank.bik, bank.account)) << bank.bik << " " << bank.account;
    EXPECT_TRUE(biks.insert(bank.bik).second) << bank.bik << " twice";
  }
}

// The single treasury account of the Tula office (the tax service's payee bank) is held by
// ОКЦ № 7 of the Bank of Russia's central branch in Tula (directory of 17.04.2026; № 2 is
// Voronezh): the sample names it so, and the single tax payment's bank name comes from it.
TEST(SampleBankDirectory, NamesTheTaxServicesPayeeBankAsTheDirectoryDoes) {
  const auto banks = SampleBanks();
  const auto tula = std::find_if(banks.begin(), banks.end(), [](const BankRow& bank) { return bank.bik == "017003983"; });
  ASSERT_NE(tula, banks.end());
  EXPECT_EQ(tula->account, "40102810445370000059");
  EXPECT_EQ(tula->name, "ОКЦ № 7 ГУ БАНКА РОССИИ ПО ЦФО//УФК ПО ТУЛЬСКОЙ ОБЛАСТИ");
  EXPECT_EQ(tula->place, "ТУЛА");
}

TEST(SampleBankDirectory, IsLaidOutInTheProgramFolderAndAnswersEveryBank) {
  BankIndex index;
  const auto banks = SampleBanks();
  ASSERT_EQ(ImportBankDirectory(kProgramVoc / "bnkseek.dbf", index), static_cast<long>(banks.size()));
  std::vector<std::string> accounts, texts;
  for (const auto& bank : banks) {
    ASSERT_TRUE(index.FindByBik(bank.bik, accounts, texts)) << bank.bik;
    EXPECT_EQ(accounts.front(), bank.account);
    EXPECT_EQ(U(texts.front()), bank.name + " Г. " + bank.place);
  }
}

}  // namespace
