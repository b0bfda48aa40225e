// A year of one account: a statement of 50,000 debits read, checked and matched against a
// journal of 50,000 payment orders (the orders the debits are). Milliseconds per statement.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "exchange/BankStatement.h"
#include "core/CodePage.h"
#include "journal/Journal.h"
#include "journal/StatementMatching.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOperations = 50'000;
constexpr const char* kAccount = "40702810400000004583";

std::string Cp1251(const char* utf8) { return Utf8ToCp1251(utf8).value_or(""); }

std::string DateOf(int i) {
  char date[16];
  std::snprintf(date, sizeof date, "%02d.%02d.2026", 1 + (i / 12) % 28, 1 + i % 12);
  return date;
}

std::int64_t SumOf(int i) { return 10'000 + (static_cast<std::int64_t>(i) * 7919) % 50'000'000; }

struct Year {
  fs::path root;
  std::unique_ptr<Journal> journal;
  std::string statement;
};

Year& TheYear() {
  static Year year = [] {
    Year made;
    made.root = fs::temp_directory_path() / ("vyr-statement-bench-" + std::to_string(::getpid()));
    fs::remove_all(made.root);
    static fs::path folder;  // removed at exit, after the journal is closed
    folder = made.root;
    std::atexit([] { fs::remove_all(folder); });
    std::string error;
    made.journal = Journal::Open(made.root / "journal", &error);
    made.journal->Rebuild({});
    const std::string purpose = Cp1251("Оплата по счету за канцелярские товары");
    std::int64_t debited = 0;
    std::string operations;
    for (int i = 0; i < kOperations; ++i) {
      const std::string number = std::to_string(1 + i);
      const std::int64_t sum = SumOf(i);
      DocumentContent content{"0401060",
                              {{"NDOC", number},
                               {"DOC_DATE", DateOf(i)},
                               {"PLAT_ACC", kAccount},
                               {"POLU_ACC", "40702810500000076543"},
                               {"POLU_INN", "5260123456"},
                               {"SUM_NUMB", std::to_string(sum / 100) + "-" + std::to_string(sum % 100)},
                               {"NDS", purpose}}};
      made.journal->Record({JournalAction::Saved, 1000, made.root / "docs" / (number + ".kyd"), {}, content}, &error);
      debited += sum;
      operations += Cp1251("СекцияДокумент=Платежное поручение\r\nНомер=") + number + Cp1251("\r\nДата=") + DateOf(i) +
                    Cp1251("\r\nСумма=") + KopecksText(sum) + Cp1251("\r\nПлательщикСчет=") + kAccount +
                    Cp1251("\r\nПолучательСчет=40702810500000076543\r\nДатаСписано=") + DateOf(i) +
                    Cp1251("\r\nНазначениеПлатежа=") + purpose + Cp1251("\r\nКонецДокумента\r\n");
    }
    const std::int64_t opening = debited + 100'000;
    made.statement = Cp1251("1CClientBankExchange\r\nВерсияФормата=1.03\r\nСекцияРасчСчет\r\nДатаНачала=01.01.2026\r\n"
                            "ДатаКонца=31.12.2026\r\nРасчСчет=") +
                     kAccount + Cp1251("\r\nНачальныйОстаток=") + KopecksText(opening) +
                     Cp1251("\r\nВсегоПоступило=0\r\nВсегоСписано=") + KopecksText(debited) +
                     Cp1251("\r\nКонечныйОстаток=") + KopecksText(opening - debited) + Cp1251("\r\nКонецРасчСчет\r\n") +
                     operations + Cp1251("КонецФайла\r\n");
    return made;
  }();
  return year;
}

void BM_ReadAndMatchAYear(benchmark::State& state) {
  Year& year = TheYear();
  std::size_t ours = 0;
  for (auto _ : state) {
    const StatementReadResult statement = ReadStatementText(year.statement);
    const StatementCheck check = CheckStatement(statement);
    const StatementMatch match = MatchStatement(*year.journal, statement, false, 0);
    if (!check.faults.empty() || !match.error.empty()) state.SkipWithError("the statement does not add up");
    ours = match.accounts.empty() ? 0 : match.accounts[0].ours;
    benchmark::DoNotOptimize(ours);
  }
  if (ours != static_cast<std::size_t>(kOperations)) state.SkipWithError("not every debit matched its order");
  state.counters["operations"] = kOperations;
  state.counters["statement_MB"] = static_cast<double>(year.statement.size()) / 1e6;
}
BENCHMARK(BM_ReadAndMatchAYear)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadOnly(benchmark::State& state) {
  Year& year = TheYear();
  for (auto _ : state) benchmark::DoNotOptimize(ReadStatementText(year.statement).operations.size());
}
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
