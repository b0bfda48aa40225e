// Written out and read back: every field the format carries comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "exchange/BankExchange.h"
#include "store/DocumentFile.h"
#include "forms/DocumentUpgrade.h"
#include "tests/common/TestText.h"

namespace {

ExchangeDocument SampleDocument(std::string_view name) {
  std::string error;
  auto content =
      LoadDocumentFile(std::filesystem::path(VYR_TEST_DATA_DIR) / ".." / "resources" / "samples" / name, &error);
  if (!content) throw std::runtime_error(error);
  // As the window opens it: brought up to today's rules (no field 110, the term in days).
  UpgradeDocumentFields(content->formId, content->fields);
  return {content->formId, content->fields};
}

ExchangeDocument RoundTrip(const ExchangeDocument& document) {
  ErrorList faults;
  EXPECT_TRUE(CheckExchangeValues(document, faults)) << (faults.empty() ? "" : U(faults[0]));
  const ExchangeReadResult read = ReadExchangeText(WriteExchangeText({&document, 1}, {"vyr", 0}), "0");
  EXPECT_TRUE(read.notes.empty());
  if (read.documents.size() != 1) throw std::runtime_error("no document read back");
  return read.documents[0].document;
}

// Every field of `original` is in `back` with the same value, except those named with
// the value they take.
void ExpectSameFields(const ExchangeDocument& original, const ExchangeDocument& back,
                      const std::map<std::string, std::string>& changed) {
  EXPECT_EQ(back.formId, original.formId);
  for (const auto& [code, value] : original.fields) {
    const auto expected = changed.find(code);
    EXPECT_EQ(U(FieldValue(back.fields, code)), expected == changed.end() ? U(value) : expected->second) << code;
  }
}

TEST(ExchangeRoundTrip, ThePaymentOrderComesBackWhole) {
  const ExchangeDocument order = SampleDocument("payment-order.kyd");
  // The rate is not carried: it comes from the purpose's VAT phrase.
  ExpectSameFields(order, RoundTrip(order), {});
}

TEST(ExchangeRoundTrip, ThePaymentRequestComesBackWithItsTermInDays) {
  ExchangeDocument request = SampleDocument("payment-request.kyd");
  // Its purpose is longer than banks take (235 characters); its first 190 characters and a VAT phrase stand in.
  request.fields["NDS"].resize(190);
  request.fields["NDS"] += W(" В т.ч. НДС 22%");
  ExpectSameFields(request, RoundTrip(request), {{"DOC_DATE", "02.03.2026"}, {"SUM_NUMB", "48730-05"}});
  EXPECT_EQ(FieldValue(request.fields, "SROK_AC"), "3") << "the older date became days on opening";
}

TEST(ExchangeRoundTrip, EveryCarriedFieldOfAFullOrder) {
  ExchangeDocument order{"0401060", {}};
  int n = 0;
  // Distinct values, so that a field written under another's key shows.
  for (const char* code : {"NDOC", "VID_PL", "SSTATUS", "PLAT_INN", "PLAT_KPP", "PLAT_NAME", "PLAT_ACC", "BPLT_BIC",
                           "BPLT_ACC", "BPOL_BIC", "BPOL_ACC", "POLU_INN", "POLU_KPP", "POLU_NAME", "POLU_ACC",
                           "NAZN_PL", "CODE", "OCHER", "CODBCLAS", "CODOKATO", "NALPLAT", "NALPER", "NDNAL",
                           "NDS"})
    order.fields[code] = "v" + std::to_string(++n);
  order.fields["DOC_DATE"] = "01.12.2026";
  order.fields["SROK"] = "05.12.2026";
  order.fields["DDNAL"] = "30.11.2026";
  order.fields["SUM_NUMB"] = "1-23";
  order.fields["SUM_TEXT"] = W("Один рубль 23 копейки");
  order.fields["BPLT_NAME"] = W("АО Банк г. Тверь");
  order.fields["BPOL_NAME"] = W("Банк без города");
  order.fields["NDS_PR"] = "0";
  order.fields["VID_OPER"] = "01";
  const ExchangeDocument back = RoundTrip(order);
  ExpectSameFields(order, back, {});
  // Nothing more than the form's own fields comes back.
  std::set<std::string> codes;
  for (const auto& [code, value] : back.fields) codes.insert(code);
  for (const auto& [code, value] : order.fields) codes.erase(code);
  EXPECT_TRUE(codes.empty()) << *codes.begin();
}

TEST(ExchangeRoundTrip, EveryCarriedFieldOfAFullRequest) {
  ExchangeDocument request{"0401061", {}};
  int n = 0;
  for (const char* code : {"NDOC", "VID_PL", "PLAT_INN", "PLAT_KPP", "PLAT_NAME", "PLAT_ACC", "BPLT_BIC", "BPLT_ACC",
                           "BPOL_BIC", "BPOL_ACC", "POLU_INN", "POLU_KPP", "POLU_NAME", "POLU_ACC", "NAZN_PL", "CODE",
                           "OCHER", "NDS", "USL_OPLAT"})
    request.fields[code] = "r" + std::to_string(++n);
  request.fields["DOC_DATE"] = "01.12.2026";
  request.fields["SUM_NUMB"] = "100-00";
  request.fields["SUM_TEXT"] = W("Сто рублей 00 копеек");
  request.fields["BPLT_NAME"] = W("Банк 1 Г. Омск");
  request.fields["BPOL_NAME"] = W("Банк 2 г Орёл");
  request.fields["SROK_AC"] = "10";
  request.fields["SROC_AR"] = "10";
  request.fields["NDS_PR"] = "0";
  request.fields["VID_OPER"] = "02";
  ExpectSameFields(request, RoundTrip(request), {});
}

}  // namespace
