// The import of an exchange file where a real office puts it to the test: two imports into
// one folder at once, names already taken by something else, and files with values no
// document can hold.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/SumLimit.h"
#include "exchange/BankStatement.h"
#include "exchange/ExchangeFiles.h"
#include "forms/CheckSources.h"
#include "forms/DocumentChecks.h"
#include "store/DocumentFile.h"
#include "vocab/BankDirectory.h"
#include "tests/common/TempFolder.h"
#include "tests/exchange/ExchangeTestSupport.h"

namespace fs = std::filesystem;

namespace {

// `count` payment orders that all want the same file name (one number, one date).
std::string OrdersOfOneName(int count) {
  std::string text(kFixtureHeader);
  for (int i = 0; i < count; ++i) text += kFixtureOrder;
  return FixtureFile(text + "КонецФайла\n");
}

std::size_t DocumentsIn(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".kyd") ++count;
  return count;
}

bool AnyContains(const std::vector<std::string>& messages, std::string_view utf8) {
  for (const std::string& message : messages)
    if (U(message).find(utf8) != std::string::npos) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& message : messages) text += U(message) + "\n";
  return text;
}

// Two processes import a file of orders of one name into one folder at the same moment, many
// times over: every document either run says it wrote is in the folder.
TEST(ImportIntoOneFolder, TwoRunsAtOnceLoseNoDocument) {
  constexpr int kRounds = 50;
  constexpr int kOrders = 30;
  TemporaryFolder folder;
  WriteBytes(folder / "in.txt", OrdersOfOneName(kOrders));
  int lostRounds = 0;
  std::size_t lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path target = folder / ("round" + std::to_string(round));
    fs::create_directories(target);
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(start[1]);
        char go;
        (void)!::read(start[0], &go, 1);  // both begin when the pipe closes
        const ImportOutcome outcome = ImportExchangeFile(folder / "in.txt", target, "22");
        ::_exit(static_cast<int>(outcome.written.size()));
      }
    }
    ::close(start[0]);
    ::close(start[1]);
    std::size_t claimed = 0;
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      claimed += static_cast<std::size_t>(WEXITSTATUS(status));
    }
    EXPECT_EQ(claimed, 2u * kOrders) << "round " << round;
    const std::size_t there = DocumentsIn(target);
    if (there != claimed) {
      ++lostRounds;
      lost += claimed - there;
    }
  }
  EXPECT_EQ(lostRounds, 0) << lost << " documents lost in " << lostRounds << " of " << kRounds << " rounds";
}

// Something already under the wanted name, even a link that leads nowhere, is never written
// through nor in the way: the document takes the next free name.
TEST(ImportIntoOneFolder, ANameTakenBySomethingElseGivesTheNextFreeName) {
  TemporaryFolder folder;
  WriteBytes(folder / "in.txt", OrdersOfOneName(1));
  const fs::path target = folder / "docs";
  fs::create_directories(target);
  fs::create_symlink(folder / "nowhere" / "x.kyd", target / "0401060-12-05.12.2026.kyd");
  fs::create_directory(target / "0401060-12-05.12.2026 (2).kyd");
  const ImportOutcome outcome = ImportExchangeFile(folder / "in.txt", target, "22");
  EXPECT_EQ(outcome.exit, kExchangeDone) << Joined(outcome.messages);
  ASSERT_EQ(outcome.written.size(), 1u);
  EXPECT_EQ(outcome.written[0].filename(), "0401060-12-05.12.2026 (3).kyd");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(outcome.written[0])));
  EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

// Many documents of one name in one run: each takes the next number, none is replaced.
TEST(ImportIntoOneFolder, DocumentsOfOneNameAreNumberedInTurn) {
  TemporaryFolder folder;
  WriteBytes(folder / "in.txt", OrdersOfOneName(40));
  const ImportOutcome outcome = ImportExchangeFile(folder / "in.txt", folder / "docs", "22");
  ASSERT_EQ(outcome.written.size(), 40u);
  EXPECT_EQ(outcome.written[0].filename(), "0401060-12-05.12.2026.kyd");
  EXPECT_EQ(outcome.written[1].filename(), "0401060-12-05.12.2026 (2).kyd");
  EXPECT_EQ(outcome.written[39].filename(), "0401060-12-05.12.2026 (40).kyd");
  EXPECT_EQ(DocumentsIn(folder / "docs"), 40u);
  const ImportOutcome again = ImportExchangeFile(folder / "in.txt", folder / "docs", "22");
  ASSERT_EQ(again.written.size(), 40u);
  EXPECT_EQ(again.written[0].filename(), "0401060-12-05.12.2026 (41).kyd");
  EXPECT_EQ(DocumentsIn(folder / "docs"), 80u);
}

// An order of the fixture with its sum line replaced.
std::string OrderWithSum(std::string_view sum) {
  std::string order(kFixtureOrder);
  const std::string line = "Сумма=1200.50\n";
  order.replace(order.find(line), line.size(), "Сумма=" + std::string(sum) + "\n");
  return order;
}

// An order of the fixture with one line replaced (the key and the rest of its line).
std::string OrderWith(std::string_view key, std::string_view value) {
  std::string order(kFixtureOrder);
  const std::size_t at = order.find("\n" + std::string(key) + "=") + 1;
  const std::size_t end = order.find('\n', at);
  order.replace(at, end - at, std::string(key) + "=" + std::string(value));
  return order;
}

// Every value is held to its field's length on import, the section named by the value's line:
// what comes in is a document the program opens, checks and sends whole.
TEST(ImportedValues, AValuePastItsFieldsLengthIsRefusedWithItsLine) {
  struct LongValue {
    const char* key;
    std::size_t length;
    std::size_t line;
    const char* reason;
  };
  const LongValue cases[] = {
      // A line longer than a line of an exchange file may be: the document (from line 8) unread.
      {"НазначениеПлатежа", 10 * 1024 * 1024, 8, "строка 30 длиннее 1048576 байт"},
      {"НазначениеПлатежа", 211, 30, "Назначение платежа длиннее 210 знаков: 211"},
      {"Плательщик1", 161, 14, "Наименование плательщика длиннее 160 знаков: 161"},
      {"Получатель1", 5000, 22, "Наименование получателя длиннее 160 знаков: 5000"},
      {"ПлательщикИНН", 1023, 13, "ИНН плательщика длиннее 1022 знаков: 1023"},
      {"ПолучательБанк1", 100000, 24, "Наименование банка получ длиннее 1022 знаков: 100010"},
  };
  for (const LongValue& value : cases) {
    TemporaryFolder folder;
    const std::string text = std::string(kFixtureHeader) + OrderWith(value.key, std::string(value.length, 'x')) +
                             "КонецФайла\n";
    WriteBytes(folder / "in.txt", FixtureFile(text));
    const ImportOutcome outcome = ImportExchangeFile(folder / "in.txt", folder / "docs", "22");
    EXPECT_EQ(outcome.exit, kExchangeFaults) << value.key;
    EXPECT_TRUE(outcome.written.empty()) << value.key;
    EXPECT_TRUE(AnyContains(outcome.messages, "строка " + std::to_string(value.line) + ": документ не прочитан: "))
        << value.key << "\n" << Joined(outcome.messages).substr(0, 300);
    EXPECT_TRUE(AnyContains(outcome.messages, value.reason)) << value.key << "\n" << Joined(outcome.messages).substr(0, 300);
  }
}

// Values at their limits come in whole, and a long number still gives a file name the folder takes.
TEST(ImportedValues, ValuesAtTheirLimitsComeInWhole) {
  TemporaryFolder folder;
  const std::string text = std::string(kFixtureHeader) + OrderWith("НазначениеПлатежа", std::string(210, 'x')) +
                           OrderWith("Плательщик1", std::string(160, 'y')) + OrderWith("Номер", std::string(300, '7')) +
                           "КонецФайла\n";
  WriteBytes(folder / "in.txt", FixtureFile(text));
  const ImportOutcome outcome = ImportExchangeFile(folder / "in.txt", folder / "docs", "22");
  EXPECT_EQ(outcome.exit, kExchangeDone) << Joined(outcome.messages);
  ASSERT_EQ(outcome.written.size(), 3u);
  EXPECT_EQ(FieldValue(LoadDocumentFile(outcome.written[0], nullptr)->fields, "NDS"), std::string(210, 'x'));
  EXPECT_EQ(FieldValue(LoadDocumentFile(outcome.written[1], nullptr)->fields, "PLAT_NAME"), std::string(160, 'y'));
  EXPECT_EQ(FieldValue(LoadDocumentFile(outcome.written[2], nullptr)->fields, "NDOC"), std::string(300, '7'));
}

// A sum past the largest a document holds is refused by the import, with its line; the
// largest itself comes in and back out whole.
TEST(ImportedValues, ASumPastTheLimitIsRefusedAndTheLargestPasses) {
  TemporaryFolder folder;
  const std::string text = std::string(kFixtureHeader) + OrderWithSum("9999999999999999999999999999999.99") +
                           OrderWithSum("999999999999999.99") + "КонецФайла\n";
  WriteBytes(folder / "in.txt", FixtureFile(text));
  const ImportOutcome outcome = ImportExchangeFile(folder / "in.txt", folder / "docs", "22");
  EXPECT_EQ(outcome.exit, kExchangeFaults);
  EXPECT_TRUE(AnyContains(outcome.messages, "строка 8: документ не прочитан: сумма «9999999999999999999999999999999.99» "
                                            "больше наибольшей допустимой: 999 999 999 999 999.99"))
      << Joined(outcome.messages);
  ASSERT_EQ(outcome.written.size(), 1u);
  const auto document = LoadDocumentFile(outcome.written[0], nullptr);
  ASSERT_TRUE(document);
  EXPECT_EQ(FieldValue(document->fields, "SUM_NUMB"), "999999999999999-99");
}

// A document that holds such a sum all the same (written by hand) is faulty for the check and
// for the export.
TEST(ImportedValues, TheCheckAndTheExportRefuseASumPastTheLimit) {
  const BankDirectory noDirectory;
  const CheckSources sources{noDirectory};
  for (const char* sum : {"9999999999999999999999999999999-99", "1000000000000000-00"}) {
    FieldMap fields;
    fields["SUM_NUMB"] = sum;
    const ErrorList faults = ExportFaults({"0401060", fields}, sources);
    EXPECT_TRUE(AnyContains(faults, "Сумма больше наибольшей допустимой: 999 999 999 999 999.99"))
        << sum << "\n" << Joined(faults);
    const auto verdict = CheckDocumentForForm("0401061", fields, ProgramCheckContext("0401061", sources));
    ASSERT_TRUE(verdict);
    EXPECT_TRUE(AnyContains(verdict->Faults(), "Сумма больше наибольшей допустимой")) << Joined(verdict->Lines());
  }
  FieldMap largest;
  largest["SUM_NUMB"] = "999999999999999-99";
  EXPECT_FALSE(AnyContains(ExportFaults({"0401060", largest}, sources), "наибольшей допустимой"));
}

// A statement's sums are held to the same limit.
TEST(ImportedValues, AStatementSumPastTheLimitIsNoSum) {
  std::int64_t kopecks = 0;
  EXPECT_TRUE(ParseStatementSum("999999999999999.99", kopecks));
  EXPECT_EQ(kopecks, kLargestSumKopecks);
  EXPECT_TRUE(ParseStatementSum("-999999999999999.99", kopecks));
  EXPECT_EQ(kopecks, -kLargestSumKopecks);
  EXPECT_FALSE(ParseStatementSum("1000000000000000.00", kopecks));
  EXPECT_FALSE(ParseStatementSum("9999999999999999999999999999999.99", kopecks));
  const std::string statement =
      "1CClientBankExchange\nВерсияФормата=1.03\nСекцияРасчСчет\nРасчСчет=40702810400000004583\n"
      "НачальныйОстаток=1000.00\nВсегоПоступило=0.00\nВсегоСписано=0.00\nКонечныйОстаток=1000.00\nКонецРасчСчет\n"
      "СекцияДокумент=Платежное поручение\nНомер=7\nДата=20.08.2018\nСумма=1000000000000000.00\n"
      "ПлательщикСчет=40702810400000004583\nДатаСписано=21.08.2018\nКонецДокумента\nКонецФайла\n";
  const StatementReadResult read = ReadStatementText(FixtureFile(statement));
  EXPECT_TRUE(read.operations.empty());
  EXPECT_TRUE(AnyContains(read.unread, "строка 10: сумма «1000000000000000.00» больше наибольшей допустимой"))
      << Joined(read.unread);
}

}  // namespace
