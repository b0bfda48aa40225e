// The exchange format in memory at the size of a busy month: 10,000 payment orders
// written as one 1CClientBankExchange text and read back into field maps (documents/s).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/BankExchange.h"
#include "core/CodePage.h"

namespace {

constexpr std::size_t kOrders = 10000;

std::vector<ExchangeDocument> Orders() {
  std::vector<ExchangeDocument> orders;
  orders.reserve(kOrders);
  for (std::size_t i = 0; i < kOrders; ++i) {
    const std::string n = std::to_string(i);
    ExchangeDocument order{"0401060", {}};
    FieldMap& f = order.fields;
    f["NDOC"] = std::to_string(1 + i % 999999);
    f["DOC_DATE"] = (i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28) + ".12.2026";
    f["VID_PL"] = "электронно"_w;
    f["SUM_NUMB"] = std::to_string(100 + i * 37) + "-" + std::to_string(i % 100);
    f["SUM_TEXT"] = "Сто рублей 00 копеек"_w;
    f["PLAT_INN"] = "7701234567";
    f["PLAT_KPP"] = "770101001";
    f["PLAT_NAME"] = std::string("Общество с ограниченной ответственностью «Ромашка»"_w);
    f["PLAT_ACC"] = "40702810400000012345";
    f["BPLT_NAME"] = std::string("ПАО СБЕРБАНК г. Москва"_w);
    f["BPLT_BIC"] = "044525225";
    f["BPLT_ACC"] = "30101810400000000225";
    f["BPOL_NAME"] = std::string("АО «АЛЬФА-БАНК» г. Москва"_w);
    f["BPOL_BIC"] = "044525593";
    f["BPOL_ACC"] = "30101810200000000593";
    f["POLU_INN"] = "7728168971";
    f["POLU_KPP"] = "770801001";
    f["POLU_NAME"] = std::string("ООО «Поставщик "_w) + n + "»";
    f["POLU_ACC"] = "4070281070000000" + std::string(4 - std::min<std::size_t>(4, n.size() % 5), '0') + n.substr(0, 4);
    f["CODE"] = "0";
    f["OCHER"] = "5";
    f["NDS"] = std::string("Оплата по счету № "_w) + n + std::string(" от 01.12.2026 за товары В т.ч. НДС 22% - 18-03"_w);
    f["NDS_PR"] = "22";
    f["VID_OPER"] = "01";
    for (const char* tax : {"SSTATUS", "CODBCLAS", "CODOKATO", "NALPLAT", "NALPER", "NDNAL", "DDNAL", "TYPNAL",
                            "NAZN_PL", "SROK"})
      f[tax] = "";
    orders.push_back(std::move(order));
  }
  return orders;
}

const std::vector<ExchangeDocument>& TheOrders() {
  static const std::vector<ExchangeDocument> orders = Orders();
  return orders;
}

void FieldMapsToText(benchmark::State& state) {
  const auto& orders = TheOrders();
  for (auto _ : state) benchmark::DoNotOptimize(WriteExchangeText(orders, {"vyr", 0}));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kOrders));
  state.counters["documents_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kOrders), benchmark::Counter::kIsRate);
}
BENCHMARK(FieldMapsToText)->Unit(benchmark::kMillisecond)->UseRealTime();

void TextToFieldMaps(benchmark::State& state) {
  const std::string text = WriteExchangeText(TheOrders(), {"vyr", 0});
  std::size_t read = 0;
  for (auto _ : state) {
    auto result = std::make_unique<ExchangeReadResult>(ReadExchangeText(text));
    read = result->documents.size();
    benchmark::DoNotOptimize(read);
    // Giving the documents back is their user's work, not the reader's.
    state.PauseTiming();
    result.reset();
    state.ResumeTiming();
  }
  if (read != kOrders) state.SkipWithError("not every order was read back");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kOrders));
  state.counters["documents_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kOrders), benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(TextToFieldMaps)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
