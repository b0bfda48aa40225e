// Export of document files and import into a folder: what is written, what is refused,
// and that nothing already there is replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vocab/BankDirectory.h"
#include "core/Clock.h"
#include "core/DataPlaces.h"
#include "tests/common/CurrentDocuments.h"
#include "forms/DocumentChecks.h"
#include "forms/SingleTaxPayment.h"
#include "store/DocumentFile.h"
#include "core/DataPlaces.h"
#include "exchange/ExchangeFiles.h"
#include "tests/exchange/ExchangeTestSupport.h"
#include "tests/common/FixedClock.h"
#include "tests/common/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A payment order that passes today's checks.
fs::path CorrectOrder(const TemporaryFolder& folder, std::string_view name = "order.kyd") {
  const fs::path file = folder / name;
  std::string error;
  if (!SaveDocumentFile(file, "0401060", CorrectPaymentOrderFields(), &error)) throw std::runtime_error(error);
  return file;
}

std::vector<std::string> Utf8(const std::vector<std::string>& messages) {
  std::vector<std::string> out;
  for (const std::string& message : messages) out.push_back(U(message));
  return out;
}

bool AnyContains(const std::vector<std::string>& messages, std::string_view part) {
  for (const std::string& message : Utf8(messages))
    if (message.find(part) != std::string::npos) return true;
  return false;
}

// "Today" is a set day, so that the documents made today and the export's date agree
// whenever the test runs, midnight included.
// The checks look up no bank (the directory is empty) and apply the single tax payment's
// rules of the program's folder.
class ExchangeExport : public ::testing::Test {
  FixedClock clock_{LocalNoon(2, 1, 2027)};

 protected:
  const BankDirectory directory;
  const std::optional<SingleTaxPaymentRules> rules = ReadProgramSingleTaxPaymentRules(DataPlaces::OfRunningProgram());
  const CheckSources sources{directory, rules ? &*rules : nullptr};
};
class ExchangeImport : public ExchangeExport {};

TEST_F(ExchangeExport, WritesTheFileWhenEveryDocumentPasses) {
  TemporaryFolder folder;
  const std::vector<fs::path> documents = {CorrectOrder(folder)};
  const fs::path out = folder / "1c_to_kl.txt";
  const ExportOutcome outcome = ExportDocumentFiles(documents, sources, out, {"vyr", CurrentTime()});
  EXPECT_EQ(outcome.exit, kExchangeDone) << (outcome.messages.empty() ? "" : U(outcome.messages[0]));
  EXPECT_EQ(outcome.written, 1u);
  const std::string bytes = ReadBytes(out);
  EXPECT_TRUE(bytes.starts_with("1CClientBankExchange\r\n"));
  EXPECT_TRUE(bytes.ends_with(W("КонецФайла\r\n")));
  const ExchangeReadResult read = ReadExchangeText(bytes);
  ASSERT_EQ(read.documents.size(), 1u);
  EXPECT_EQ(FieldValue(read.documents[0].document.fields, "NDOC"), "315");
}

TEST_F(ExchangeExport, WritesNothingWhenADocumentHasFaultsAndNamesEachFileAndFault) {
  TemporaryFolder folder;
  const fs::path faulty = folder / "faulty.kyd";
  WriteBytes(faulty, "ID\t0401060\nNDOC\t15\n");
  ExchangeDocument longPurpose{"0401060", ReadDocumentText(ReadBytes(CorrectOrder(folder))).fields};
  longPurpose.fields["NDS"] = std::string(211, 'x');
  const fs::path tooLong = folder / "long.kyd";
  std::string error;
  ASSERT_TRUE(SaveDocumentFile(tooLong, longPurpose.formId, longPurpose.fields, &error));
  const fs::path out = folder / "1c_to_kl.txt";
  WriteBytes(out, "earlier file");

  const std::vector<fs::path> documents = {CorrectOrder(folder), faulty, tooLong};
  const ExportOutcome outcome = ExportDocumentFiles(documents, sources, out, {"vyr", CurrentTime()});
  EXPECT_EQ(outcome.exit, kExchangeFaults);
  EXPECT_EQ(ReadBytes(out), "earlier file");
  EXPECT_TRUE(AnyContains(outcome.messages, "faulty.kyd: Отсутствует сумма платежа прописью"));
  EXPECT_TRUE(AnyContains(outcome.messages, "long.kyd: Назначение платежа длиннее 210 знаков (211)"));
  EXPECT_FALSE(AnyContains(outcome.messages, "order.kyd"));
}

// A bank client's file is one account holder's: two organisations' documents are refused,
// each named by a document, and nothing is written.
TEST_F(ExchangeExport, RefusesDocumentsOfTwoOrganisationsInOneFile) {
  TemporaryFolder folder;
  ExchangeDocument other{"0401060", ReadDocumentText(ReadBytes(CorrectOrder(folder))).fields};
  other.fields["PLAT_INN"] = "7702000002";
  const fs::path second = folder / "second.kyd";
  std::string error;
  ASSERT_TRUE(SaveDocumentFile(second, other.formId, other.fields, &error));
  const fs::path out = folder / "1c_to_kl.txt";

  const std::vector<fs::path> documents = {CorrectOrder(folder), CorrectOrder(folder, "again.kyd"), second};
  const ExportOutcome outcome = ExportDocumentFiles(documents, sources, out, {"vyr", CurrentTime()});
  EXPECT_EQ(outcome.exit, kExchangeUnusable);
  EXPECT_FALSE(fs::exists(out));
  ASSERT_EQ(outcome.messages.size(), 1u);
  const std::string message = U(outcome.messages[0]);
  EXPECT_NE(message.find("документы разных организаций не выгружаются в один файл"), std::string::npos) << message;
  EXPECT_NE(message.find("order.kyd"), std::string::npos) << message;
  EXPECT_NE(message.find("ИНН 7702000002 (" + (folder / "second.kyd").string()), std::string::npos) << message;

  // The same organisation's documents go out together.
  const std::vector<fs::path> one = {CorrectOrder(folder), CorrectOrder(folder, "again.kyd")};
  EXPECT_EQ(ExportDocumentFiles(one, sources, out, {"vyr", CurrentTime()}).written, 2u);
}

// A warning keeps no document from the bank: the file is written and the warning listed.
TEST_F(ExchangeExport, WritesTheFileOverWarningsAndListsThem) {
  TemporaryFolder folder;
  ExchangeDocument warned{"0401060", ReadDocumentText(ReadBytes(CorrectOrder(folder))).fields};
  warned.fields["CODE"] = W("424330352486400000000ЛС12");
  const fs::path file = folder / "warned.kyd";
  std::string error;
  ASSERT_TRUE(SaveDocumentFile(file, warned.formId, warned.fields, &error));
  const fs::path out = folder / "1c_to_kl.txt";
  const std::vector<fs::path> documents = {file};
  const ExportOutcome outcome = ExportDocumentFiles(documents, sources, out, {"vyr", CurrentTime()});
  EXPECT_EQ(outcome.exit, kExchangeDone) << (outcome.messages.empty() ? "" : U(outcome.messages[0]));
  EXPECT_EQ(outcome.written, 1u);
  ASSERT_EQ(outcome.warnings.size(), 1u);
  EXPECT_TRUE(U(outcome.warnings[0]).ends_with("warned.kyd: Замечание: УИН в поле Код содержит буквы: "
                                               "424330352486400000000ЛС12 (часть банков не принимает)"))
      << U(outcome.warnings[0]);
  EXPECT_TRUE(outcome.messages.empty());
}

TEST_F(ExchangeExport, AnOlderDocumentGoesOutUnderTodaysRules) {
  // A request that kept its acceptance term as a date, an order with field 110 filled.
  ExchangeDocument request{"0401061", {{"DOC_DATE", "02.03.2026"}, {"SROK_AC", "05.03.2026"}, {"SROC_AR", "05.03.2026"}}};
  ExchangeDocument prepared;
  ExportFaults(request, sources, &prepared);
  EXPECT_EQ(FieldValue(prepared.fields, "SROK_AC"), "3");
  ExchangeDocument order{"0401060", CorrectPaymentOrderFields()};
  order.fields["TYPNAL"] = "0";
  EXPECT_TRUE(ExportFaults(order, sources, &prepared).empty());
  EXPECT_EQ(prepared.fields.count("TYPNAL"), 0u);
}

TEST_F(ExchangeExport, TheWriteTellsEachDocumentInOrderWithWhatItsFileHeld) {
  TemporaryFolder folder;
  FieldMap second = CorrectPaymentOrderFields();
  second["NDOC"] = "316";
  std::string error;
  ASSERT_TRUE(SaveDocumentFile(folder / "second.kyd", "0401060", second, &error));
  const std::vector<fs::path> documents = {CorrectOrder(folder), folder / "second.kyd"};
  std::vector<std::pair<std::size_t, DocumentContent>> heard;
  const auto hear = [&heard](std::size_t index, const DocumentContent& content) { heard.emplace_back(index, content); };
  const ExportOutcome outcome =
      ExportDocumentFiles(documents, sources, folder / "out.txt", {"vyr", CurrentTime()}, {}, hear);
  ASSERT_EQ(outcome.exit, kExchangeDone);
  ASSERT_EQ(heard.size(), 2u);
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].first, i);
    EXPECT_EQ(heard[i].second, *LoadDocumentFile(documents[i], nullptr));
  }
}

TEST_F(ExchangeExport, ADocumentWithFaultsStopsTheExportBeforeAnyDocumentIsTold) {
  TemporaryFolder folder;
  FieldMap faulty = CorrectPaymentOrderFields();
  faulty.erase("SUM_TEXT");
  std::string error;
  ASSERT_TRUE(SaveDocumentFile(folder / "faulty.kyd", "0401060", faulty, &error));
  const std::vector<fs::path> documents = {CorrectOrder(folder), folder / "faulty.kyd"};
  std::size_t heard = 0;
  const ExportOutcome outcome = ExportDocumentFiles(documents, sources, folder / "out.txt", {"vyr", CurrentTime()},
                                                    {}, [&heard](std::size_t, const DocumentContent&) { ++heard; });
  EXPECT_EQ(outcome.exit, kExchangeFaults);
  EXPECT_EQ(heard, 0u);
}

TEST_F(ExchangeExport, AFileThatCannotBeReadIsUnusableInput) {
  TemporaryFolder folder;
  const std::vector<fs::path> documents = {CorrectOrder(folder), folder / "none.kyd"};
  const ExportOutcome outcome = ExportDocumentFiles(documents, sources, folder / "out.txt", {"vyr", CurrentTime()});
  EXPECT_EQ(outcome.exit, kExchangeUnusable);
  EXPECT_FALSE(fs::exists(folder / "out.txt"));
  EXPECT_FALSE(outcome.messages.empty());
}

TEST_F(ExchangeImport, EveryPaymentSectionBecomesADocumentAndNothingIsReplaced) {
  TemporaryFolder folder;
  const fs::path sample = fs::path(VYR_TEST_DATA_DIR) / "exchange" / "samples" / "dronm-clbnk_kl_to_1c.txt";
  const fs::path target = folder / "in";
  const ImportOutcome first = ImportExchangeFile(sample, target, "22");
  EXPECT_EQ(first.exit, kExchangeDone);
  ASSERT_EQ(first.written.size(), 2u);
  EXPECT_EQ(first.written[0].filename(), "0401060-1-09.01.2024.kyd");
  EXPECT_EQ(first.written[1].filename(), "0401060-2-10.01.2024.kyd");
  EXPECT_TRUE(AnyContains(first.messages, "строка 11: раздел «СекцияРасчСчет» пропущен"));
  EXPECT_TRUE(AnyContains(first.messages, "строка 20: раздел «Банковский ордер» пропущен"));
  const std::string before = ReadBytes(first.written[0]);
  const auto opened = LoadDocumentFile(first.written[0], nullptr);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->formId, "0401060");
  EXPECT_EQ(U(FieldValue(opened->fields, "SUM_TEXT")), "Тринадцать тысяч пятьдесят шесть рублей 00 копеек");

  const ImportOutcome second = ImportExchangeFile(sample, target, "22");
  ASSERT_EQ(second.written.size(), 2u);
  EXPECT_EQ(second.written[0].filename(), "0401060-1-09.01.2024 (2).kyd");
  EXPECT_EQ(ReadBytes(first.written[0]), before);
}

TEST_F(ExchangeImport, AFileThatIsNotTheFormatIsRefused) {
  TemporaryFolder folder;
  WriteBytes(folder / "statement.csv", "date;sum\n2026-12-01;10.00\n");
  const ImportOutcome outcome = ImportExchangeFile(folder / "statement.csv", folder / "in", "22");
  EXPECT_EQ(outcome.exit, kExchangeUnusable);
  EXPECT_TRUE(outcome.written.empty());
  EXPECT_FALSE(fs::exists(folder / "in"));
  EXPECT_EQ(ImportExchangeFile(folder / "none.txt", folder / "in", "22").exit, kExchangeUnusable);
}

TEST_F(ExchangeImport, ASectionThatCannotBeReadIsNamedAndTheOthersAreImported) {
  TemporaryFolder folder;
  const std::string text = std::string(kFixtureHeader) + std::string(kFixtureOrder) +
                           "СекцияДокумент=Платежное поручение\nНомер=13\nСумма=много\nКонецДокумента\nКонецФайла\n";
  WriteBytes(folder / "in.txt", FixtureFile(text));
  const ImportOutcome outcome = ImportExchangeFile(folder / "in.txt", folder / "docs", "22");
  EXPECT_EQ(outcome.exit, kExchangeFaults);
  EXPECT_EQ(outcome.written.size(), 1u);
  EXPECT_TRUE(AnyContains(outcome.messages, "строка 32: документ не прочитан: сумма «много» не число"));
}

TEST_F(ExchangeImport, ACorrectDocumentSentOutComesInCorrect) {
  TemporaryFolder folder;
  const std::vector<fs::path> documents = {CorrectOrder(folder)};
  ASSERT_EQ(ExportDocumentFiles(documents, sources, folder / "out.txt", {"vyr", CurrentTime()}).exit, kExchangeDone);
  const ImportOutcome outcome = ImportExchangeFile(folder / "out.txt", folder / "back", "22");
  ASSERT_EQ(outcome.written.size(), 1u);
  const auto back = LoadDocumentFile(outcome.written[0], nullptr);
  ASSERT_TRUE(back);
  const auto verdict = CheckDocumentForForm(back->formId, back->fields, ProgramCheckContext(back->formId, sources));
  ASSERT_TRUE(verdict);
  EXPECT_TRUE(verdict->passed && verdict->messages.empty()) << (verdict->messages.empty() ? "" : U(verdict->messages[0].text));
  // What went out: the document with its tax fields completed as the check does.
  ExchangeDocument sent;
  ExportFaults({"0401060", LoadDocumentFile(documents[0], nullptr)->fields}, sources, &sent);
  EXPECT_EQ(back->fields, sent.fields);
}

}  // namespace
