// Account statements: the real ones in tests/exchange/samples (PROVENANCE.md) read with their
// balances checked, and small files that show each fault the check reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/BankStatement.h"
#include "exchange/ExchangeFormat.h"
#include "tests/exchange/ExchangeTestSupport.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

StatementReadResult ReadSample(std::string_view name) {
  return ReadStatementText(ReadBytes(std::filesystem::path(VYR_TEST_DATA_DIR) / "exchange" / "samples" / name));
}

struct SampleCase {
  const char* file;
  const char* account;
  const char* from;
  const char* to;
  std::int64_t opening, credited, debited, closing;
  std::size_t operations;  // of the account, as read
  std::size_t debits;
  std::size_t warnings;    // a partial export warns of each turnover that falls short
};

class StatementSamples : public ::testing::TestWithParam<SampleCase> {};

TEST_P(StatementSamples, AddUpWithTheirOperationsAndTurnover) {
  const SampleCase& c = GetParam();
  const StatementReadResult statement = ReadSample(c.file);
  ASSERT_TRUE(statement.isExchangeFile);
  ASSERT_EQ(statement.accounts.size(), 1u);
  const StatementAccount& account = statement.accounts[0];
  EXPECT_EQ(account.account, c.account);
  EXPECT_EQ(account.fromDate, c.from);
  EXPECT_EQ(account.toDate, c.to);
  EXPECT_EQ(account.opening, c.opening);
  EXPECT_EQ(account.credited, c.credited);
  EXPECT_EQ(account.debited, c.debited);
  EXPECT_EQ(account.closing, c.closing);
  EXPECT_TRUE(account.missing.empty());
  std::size_t debits = 0;
  for (const StatementOperation& operation : statement.operations) debits += operation.debit;
  EXPECT_EQ(debits, c.debits);

  const StatementCheck check = CheckStatement(statement);
  ASSERT_TRUE(check.usable);
  EXPECT_TRUE(check.faults.empty()) << U(check.faults.front());
  ASSERT_EQ(check.accounts.size(), 1u);
  EXPECT_TRUE(check.accounts[0].balanced);
  EXPECT_EQ(check.accounts[0].operations, c.operations);
  EXPECT_EQ(check.warnings.size(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    RealFiles, StatementSamples,
    ::testing::Values(
        SampleCase{"dronm-clbnk_kl_to_1c.txt", "40702810000000074935", "01.01.2024", "11.04.2024", 25284249, 61605000,
                   78964744, 7924505, 3, 3, 2},
        SampleCase{"kilylabs_one_day.txt", "40702810200000000001", "11.01.2016", "11.01.2016", 4532991, 4000000,
                   4118400, 4414591, 13, 10, 0},
        SampleCase{"kilylabs_one_day_utf8.txt", "40702810200000000001", "11.01.2016", "11.01.2016", 4532991,
                   4000000, 4118400, 4414591, 13, 10, 0},
        SampleCase{"odoo-ru_kl_to_1c.txt", "00000000000000000001", "02.01.2023", "02.01.2023", 11097800, 0,
                   10815912, 281888, 1, 1, 0}));

TEST(StatementReader, AnOperationCarriesItsKindPartiesPurposeAndDebitOrCreditDate) {
  const StatementReadResult statement = ReadSample("kilylabs_one_day.txt");
  ASSERT_EQ(statement.operations.size(), 13u);
  const StatementOperation& bankOrder = statement.operations[0];
  EXPECT_EQ(U(bankOrder.kind), "Банковский ордер");
  EXPECT_EQ(bankOrder.number, "697162");
  EXPECT_EQ(bankOrder.sumKopecks, 8323);
  EXPECT_TRUE(bankOrder.debit);
  EXPECT_EQ(bankOrder.bookedOn, "11.01.2016");
  EXPECT_EQ(bankOrder.account, 0u) << "the party field carries an anonymised account";
  const StatementOperation& incoming = statement.operations[10];
  EXPECT_EQ(U(incoming.kind), "Платежное поручение");
  EXPECT_EQ(incoming.number, "5");
  EXPECT_EQ(incoming.sumKopecks, 600000);
  EXPECT_FALSE(incoming.debit);
  EXPECT_EQ(incoming.bookedOn, "11.01.2016");
  EXPECT_EQ(incoming.payee.account, "40702810200000000001");
  EXPECT_EQ(incoming.payer.account, "12312312312312312");
  EXPECT_EQ(&incoming.Counterparty(), &incoming.payer);
  EXPECT_FALSE(incoming.purpose.empty());
}

// One account of 1000.00 that receives 250.50 and pays 100.25 in two operations.
constexpr std::string_view kStatement =
    "1CClientBankExchange\n"
    "ВерсияФормата=1.03\n"
    "СекцияРасчСчет\n"
    "ДатаНачала=20.08.2018\n"
    "ДатаКонца=23.08.2018\n"
    "РасчСчет=40702810400000004583\n"
    "НачальныйОстаток=1000.00\n"
    "ВсегоПоступило=250.50\n"
    "ВсегоСписано=100.25\n"
    "КонечныйОстаток=1150.25\n"
    "КонецРасчСчет\n"
    "СекцияДокумент=Платежное поручение\n"
    "Номер=7\n"
    "Дата=20.08.2018\n"
    "Сумма=100.25\n"
    "ПлательщикСчет=40702810400000004583\n"
    "ДатаСписано=21.08.2018\n"
    "ПолучательСчет=40702810900000000001\n"
    "НазначениеПлатежа=Оплата по счету 5\n"
    "КонецДокумента\n"
    "СекцияДокумент=Платежное поручение\n"
    "Номер=31\n"
    "Дата=22.08.2018\n"
    "Сумма=250.50\n"
    "ПлательщикСчет=40702810900000000001\n"
    "ДатаПоступило=23.08.2018\n"
    "ПолучательСчет=40702810400000004583\n"
    "КонецДокумента\n"
    "КонецФайла\n";

std::string Edited(std::string_view from, std::string_view to) {
  std::string text(kStatement);
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("fixture line not found");
  text.replace(at, from.size(), to);
  return text;
}

struct ToleranceCase {
  FixtureBytes bytes;
  FixtureLineEnds ends;
};

class StatementTolerance : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(StatementTolerance, CodePagesAndLineEndsReadTheSameStatement) {
  const StatementReadResult statement = ReadStatementText(FixtureFile(kStatement, GetParam().bytes, GetParam().ends));
  ASSERT_EQ(statement.accounts.size(), 1u);
  EXPECT_EQ(statement.accounts[0].closing, 115025);
  ASSERT_EQ(statement.operations.size(), 2u);
  EXPECT_EQ(U(statement.operations[0].purpose), "Оплата по счету 5");
  const StatementCheck check = CheckStatement(statement);
  EXPECT_TRUE(check.faults.empty());
  EXPECT_TRUE(check.warnings.empty());
  EXPECT_EQ(check.accounts[0].credited, 25050);
  EXPECT_EQ(check.accounts[0].debited, 10025);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StatementTolerance,
    ::testing::Values(ToleranceCase{FixtureBytes::Cp1251, FixtureLineEnds::CrLf},
                      ToleranceCase{FixtureBytes::Cp866, FixtureLineEnds::Lf},
                      ToleranceCase{FixtureBytes::Utf8, FixtureLineEnds::Mixed},
                      ToleranceCase{FixtureBytes::Utf8WithBom, FixtureLineEnds::Cr}));

TEST(StatementReader, SpacesBlankLinesAndUnknownKeysChangeNothing) {
  std::string text = Edited("НачальныйОстаток=1000.00\n", "\n  НачальныйОстаток = 1 000,00 \nНовыйКлюч=1\n");
  const StatementReadResult statement = ReadStatementText(FixtureFile(text));
  ASSERT_EQ(statement.accounts.size(), 1u);
  EXPECT_EQ(statement.accounts[0].opening, 100000);
  EXPECT_TRUE(CheckStatement(statement).faults.empty());
}

struct FaultCase {
  const char* name;
  const char* from;
  const char* to;
  const char* message;  // what the one fault or warning says
  bool fault;
};

class StatementFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StatementFaults, AreNamedWithTheAccountAndTheDifference) {
  const FaultCase& c = GetParam();
  const StatementCheck check = CheckStatement(ReadStatementText(FixtureFile(Edited(c.from, c.to))));
  ASSERT_TRUE(check.usable);
  const auto& found = c.fault ? check.faults : check.warnings;
  const auto& other = c.fault ? check.warnings : check.faults;
  ASSERT_EQ(found.size(), 1u) << c.name;
  EXPECT_EQ(U(found[0]), c.message) << c.name;
  EXPECT_TRUE(other.empty()) << c.name << ": " << U(other.front());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, StatementFaults,
    ::testing::Values(
        FaultCase{"closing off by a kopeck", "КонечныйОстаток=1150.25", "КонечныйОстаток=1150.26",
                  "счёт 40702810400000004583: остаток на начало 1\u00A0000,00 + поступило 250,50 - списано 100,25 = "
                  "1\u00A0150,25, а остаток на конец 1\u00A0150,26 (разница 0,01)",
                  true},
        FaultCase{"no closing balance", "КонечныйОстаток=1150.25\n", "",
                  "счёт 40702810400000004583: нет суммы в строках «КонечныйОстаток»", true},
        FaultCase{"partial export", "ВсегоСписано=100.25\nКонечныйОстаток=1150.25",
                  "ВсегоСписано=300.25\nКонечныйОстаток=950.25",
                  "счёт 40702810400000004583: списано по операциям 100,25, в разделе счёта 300,25 (разница "
                  "-200,00): выписка выгружена не полностью",
                  false}));

TEST(StatementReader, AnOperationOfAnAccountWithoutASectionIsAWarningAndCountsNowhere) {
  // A second section, and the incoming payment moved to a third account the file has no section for.
  std::string text = Edited("КонецРасчСчет\n",
                            "КонецРасчСчет\nСекцияРасчСчет\nРасчСчет=40702810500000000002\nДатаНачала=20.08.2018\n"
                            "ДатаКонца=23.08.2018\nНачальныйОстаток=0\nВсегоПоступило=0\nВсегоСписано=0\n"
                            "КонечныйОстаток=0\nКонецРасчСчет\n");
  const std::string ours = "ПолучательСчет=40702810400000004583";
  text.replace(text.rfind(ours), ours.size(), "ПолучательСчет=40702810600000000003");
  const StatementReadResult statement = ReadStatementText(FixtureFile(text));
  ASSERT_EQ(statement.accounts.size(), 2u);
  const StatementCheck check = CheckStatement(statement);
  EXPECT_TRUE(check.faults.empty());
  ASSERT_EQ(check.warnings.size(), 2u);
  EXPECT_EQ(U(check.warnings[0]),
            "строка 30: Платежное поручение № 31 от 22.08.2018 на 250,50 по счёту 40702810600000000003: в выписке "
            "нет раздела этого счёта");
  EXPECT_NE(U(check.warnings[1]).find("поступило по операциям 0,00, в разделе счёта 250,50"), std::string::npos);
  EXPECT_EQ(check.accounts[0].operations, 1u);
  EXPECT_EQ(check.accounts[1].operations, 0u);
}

TEST(StatementReader, FilesThatAreNotStatementsAreUnusable) {
  const std::string documentsOnly = "1CClientBankExchange\nСекцияДокумент=Платежное поручение\nНомер=1\nСумма=1\n"
                                    "КонецДокумента\nКонецФайла\n";
  for (const std::string& text : {std::string("Номер=1\n"), std::string(), documentsOnly}) {
    const StatementCheck check = CheckStatement(ReadStatementText(FixtureFile(text)));
    EXPECT_FALSE(check.usable) << text;
    EXPECT_FALSE(check.faults.empty()) << text;
  }
}

TEST(StatementReader, ASectionWithoutEitherDateIsNotAnOperation) {
  const StatementReadResult statement =
      ReadStatementText(FixtureFile(Edited("ДатаПоступило=23.08.2018\n", "ДатаПоступило=\n")));
  EXPECT_EQ(statement.operations.size(), 1u);
  ASSERT_EQ(statement.unread.size(), 1u);
  EXPECT_EQ(U(statement.unread[0]).rfind("строка 21:", 0), 0u) << U(statement.unread[0]);
}

// A statement of one account: its section as given, then the operations.
std::string StatementOf(std::string_view section, std::string_view operations) {
  return JoinText("1CClientBankExchange\nВерсияФормата=1.03\n", section, operations, "КонецФайла\n");
}

std::string SectionText(std::string_view opening, std::string_view credited, std::string_view debited,
                        std::string_view closing, std::string_view from = "20.08.2018") {
  return JoinText("СекцияРасчСчет\nДатаНачала=", from, "\nДатаКонца=23.08.2018\nРасчСчет=40702810400000004583\n",
                  "НачальныйОстаток=", opening, "\nВсегоПоступило=", credited, "\nВсегоСписано=", debited,
                  "\nКонечныйОстаток=", closing, "\nКонецРасчСчет\n");
}

std::string OperationText(int number, std::string_view sum, bool debit, std::string_view booked = "21.08.2018") {
  return JoinText("СекцияДокумент=Платежное поручение\nНомер=", std::to_string(number), "\nДата=20.08.2018\nСумма=", sum,
                  debit ? "\nПлательщикСчет=40702810400000004583\nДатаСписано="
                        : "\nПолучательСчет=40702810400000004583\nДатаПоступило=",
                  booked, "\nКонецДокумента\n");
}

TEST(StatementSums, TurnoverBeyondTheLargestSumIsAFaultNeverAWrappedNumber) {
  // 185 operations of the largest sum a statement takes add up past 64-bit kopecks.
  for (const bool debit : {false, true}) {
    std::string operations;
    for (int i = 1; i <= 185; ++i) operations += OperationText(i, "999999999999999.99", debit);
    const std::string section = debit ? SectionText("100.00", "0.00", "100.00", "0.00")
                                      : SectionText("0.00", "100.00", "0.00", "100.00");
    const StatementCheck check = CheckStatement(ReadStatementText(W(StatementOf(section, operations))));
    ASSERT_TRUE(check.usable);
    ASSERT_EQ(check.faults.size(), 1u) << debit;
    EXPECT_EQ(U(check.faults[0]),
              JoinText("счёт 40702810400000004583: ", debit ? "списано" : "поступило",
                       " по операциям больше 92\u00A0233\u00A0720\u00A0368\u00A0547\u00A0758,07, наибольшей суммы, которую программа складывает: "
                       "выписку нельзя сверить"));
    EXPECT_TRUE(check.warnings.empty()) << U(check.warnings.front());
    EXPECT_FALSE(check.accounts[0].balanced);
  }
}

struct SectionsCase {
  const char* name;
  std::string second;          // the second section of the same account
  const char* fault;           // empty when the two agree
};

TEST(StatementReader, TwoSectionsOfOneAccountAndPeriodMustAgree) {
  const std::string first = SectionText("1000.00", "0.00", "100.00", "900.00");
  const std::string operation = OperationText(1, "100.00", true);
  const SectionsCase cases[] = {
      {"the same twice", first, ""},
      {"another period", SectionText("900.00", "0.00", "0.00", "900.00", "22.08.2018"), ""},
      {"another opening balance", SectionText("5000000.00", "0.00", "100.00", "4999900.00"),
       "счёт 40702810400000004583: два раздела за 20.08.2018–23.08.2018 не сходятся (строки 3 и 12): остаток на "
       "начало 1\u00A0000,00 и 5\u00A0000\u00A0000,00, остаток на конец 900,00 и 4\u00A0999\u00A0900,00"},
      {"another turnover", SectionText("1000.00", "50.00", "150.00", "900.00"),
       "счёт 40702810400000004583: два раздела за 20.08.2018–23.08.2018 не сходятся (строки 3 и 12): поступило "
       "0,00 и 50,00, списано 100,00 и 150,00"},
  };
  for (const SectionsCase& c : cases) {
    const StatementCheck check = CheckStatement(ReadStatementText(W(StatementOf(first + c.second, operation))));
    ASSERT_TRUE(check.usable) << c.name;
    std::vector<std::string> faults;
    for (const std::string& fault : check.faults) faults.push_back(U(fault));
    if (*c.fault == '\0')
      EXPECT_TRUE(faults.empty()) << c.name << ": " << faults.front();
    else
      EXPECT_EQ(faults, std::vector<std::string>{c.fault}) << c.name;
  }
}

TEST(StatementReader, DocumentsWithoutEitherDateAreSaidToBeLeftOutWithTheirNumbers) {
  // Two documents of other accounts that were neither debited nor credited, beside the operation.
  const std::string undated =
      "СекцияДокумент=Платежное поручение\nНомер=8\nДата=20.08.2018\nСумма=5.00\n"
      "ПлательщикСчет=40702810900000000001\nПолучательСчет=40702810900000000002\nКонецДокумента\n"
      "СекцияДокумент=Платежное требование\nНомер=9\nДата=20.08.2018\nСумма=6.00\nКонецДокумента\n";
  const StatementCheck check = CheckStatement(ReadStatementText(
      W(StatementOf(SectionText("1000.00", "0.00", "100.00", "900.00"), OperationText(1, "100.00", true) + undated))));
  ASSERT_TRUE(check.usable);
  EXPECT_TRUE(check.faults.empty()) << U(check.faults.front());
  ASSERT_EQ(check.warnings.size(), 1u);
  EXPECT_EQ(U(check.warnings[0]),
            "пропущены документы без «ДатаСписано» и «ДатаПоступило», не операции по счёту: 2 (строка 19: "
            "Платежное поручение № 8; строка 26: Платежное требование № 9)");
}

// A statement file read line by line gives what its bytes read at once give.
StatementReadResult ReadStatementFileWhole(const std::string& bytes) {
  TemporaryFolder folder;
  WriteBytes(folder / "statement.txt", bytes);
  StatementReadResult statement;
  std::vector<StatementOperation> operations;
  bool accountsFirst = false;
  std::error_code error;
  EXPECT_TRUE(ReadStatementFile(
      folder / "statement.txt", statement, [&] { accountsFirst = operations.empty(); },
      [&operations](StatementOperation&& operation) { operations.push_back(std::move(operation)); }, error))
      << error.message();
  EXPECT_TRUE(accountsFirst);
  statement.operations = std::move(operations);
  return statement;
}

void ExpectTheSameReading(const std::string& bytes, const std::string& name) {
  const StatementReadResult whole = ReadStatementText(bytes);
  const StatementReadResult lines = ReadStatementFileWhole(bytes);
  EXPECT_EQ(lines.isExchangeFile, whole.isExchangeFile) << name;
  EXPECT_EQ(lines.encoding, whole.encoding) << name;
  EXPECT_EQ(lines.accounts, whole.accounts) << name;
  EXPECT_EQ(lines.operations, whole.operations) << name;
  EXPECT_EQ(lines.unread, whole.unread) << name;
  EXPECT_EQ(lines.leftOut, whole.leftOut) << name;
  EXPECT_EQ(lines.notes.size(), whole.notes.size()) << name;
}

TEST(StatementFile, ReadLineByLineGivesWhatTheWholeBytesGive) {
  for (const char* sample : {"dronm-clbnk_kl_to_1c.txt", "kilylabs_one_day.txt", "kilylabs_one_day_utf8.txt",
                             "odoo-ru_kl_to_1c.txt", "dronm-clbnk_to_bank.txt"})
    ExpectTheSameReading(ReadBytes(std::filesystem::path(VYR_TEST_DATA_DIR) / "exchange" / "samples" / sample), sample);
  const std::pair<FixtureBytes, FixtureLineEnds> kinds[] = {{FixtureBytes::Cp1251, FixtureLineEnds::CrLf},
                                                            {FixtureBytes::Cp866, FixtureLineEnds::Lf},
                                                            {FixtureBytes::Utf8, FixtureLineEnds::Mixed},
                                                            {FixtureBytes::Utf8WithBom, FixtureLineEnds::Cr}};
  for (const auto& [bytes, ends] : kinds)
    ExpectTheSameReading(FixtureFile(kStatement, bytes, ends), "fixture " + std::to_string(static_cast<int>(bytes)));
  // Operations before their section, and no end of the file.
  const std::string text(kStatement);
  const std::size_t section = text.find("СекцияРасчСчет"), operations = text.find("СекцияДокумент");
  ExpectTheSameReading(FixtureFile(text.substr(0, section) + text.substr(operations, text.find("КонецФайла") - operations) +
                                   text.substr(section, operations - section)),
                       "the section last, no end of the file");
  // A line of UTF-8 in a Windows-1251 file.
  std::string mixed = FixtureFile(Edited("НазначениеПлатежа=Оплата по счету 5\n", "@\n"));
  mixed.replace(mixed.find('@'), 1, "НазначениеПлатежа=Оплата «по счету 5»");
  ExpectTheSameReading(mixed, "a UTF-8 line");
}

TEST(StatementFile, ALineOverTheLimitIsPassedOverAndNamed) {
  std::string text = FixtureFile(Edited("НазначениеПлатежа=Оплата по счету 5\n",
                                        "НазначениеПлатежа=Оплата по счету 5\nНазначениеПлатежа1=" +
                                            std::string(kStatementLineLimit, 'x') + "\n"));
  const StatementReadResult statement = ReadStatementFileWhole(text);
  ASSERT_EQ(statement.operations.size(), 2u);
  EXPECT_EQ(U(statement.operations[0].purpose), "Оплата по счету 5");
  ASSERT_EQ(statement.skipped.size(), 1u);
  EXPECT_EQ(U(statement.skipped[0]), "строка 20: длиннее 1048576 байт, пропущена");
  const StatementCheck check = CheckStatement(statement);
  EXPECT_TRUE(check.faults.empty());
  EXPECT_EQ(check.warnings, statement.skipped);
}

TEST(StatementSums, ReadAsKopecks) {
  const std::pair<const char*, std::int64_t> good[] = {
      {"490661.75", 49066175}, {"0.00", 0}, {"840", 84000}, {"1 234,5", 123450}, {"-12.30", -1230}, {" 7.05 ", 705}};
  for (const auto& [text, kopecks] : good) {
    std::int64_t value = -1;
    EXPECT_TRUE(ParseStatementSum(text, value)) << text;
    EXPECT_EQ(value, kopecks) << text;
    EXPECT_EQ(KopecksText(kopecks), ParseStatementSum(KopecksText(kopecks), value) ? KopecksText(value) : "") << text;
  }
  for (const char* bad : {"", "-", "12.345", "1.2.3", "abc", "99999999999999999999"}) {
    std::int64_t value = 0;
    EXPECT_FALSE(ParseStatementSum(bad, value)) << bad;
  }
  EXPECT_EQ(KopecksText(-5), "-0.05");
  EXPECT_EQ(KopecksText(35164089), "351640.89");
}

TEST(StatementKinds, CodesOfOperationsNameTheirKinds) {
  EXPECT_EQ(U(OperationKindOfCode("17")), "Банковский ордер");
  EXPECT_EQ(U(OperationKindOfCode("1")), "Платежное поручение");
  EXPECT_EQ(U(OperationKindOfCode("06")), "Инкассовое поручение");
  EXPECT_EQ(OperationKindOfCode("99"), "");
}

}  // namespace
