// The file written for a bank client, key by key, and the values refused before writing.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "exchange/BankExchange.h"
#include "tests/exchange/ExchangeTestSupport.h"

namespace {

FieldMap Utf8Fields(std::initializer_list<std::pair<const char*, const char*>> entries) {
  FieldMap fields;
  for (const auto& [code, value] : entries) fields[code] = W(value);
  return fields;
}

ExchangeDocument TaxOrder() {
  return {"0401060", Utf8Fields({
                         {"NDOC", "315"}, {"DOC_DATE", "7.12.2026"}, {"VID_PL", "электронно"}, {"SSTATUS", "01"},
                         {"SUM_TEXT", "Сто пятьдесят тысяч рублей 00 копеек"}, {"SUM_NUMB", "150000-5"},
                         {"PLAT_INN", "7701234567"}, {"PLAT_KPP", "770101001"}, {"PLAT_NAME", "ООО «Ромашка»"},
                         {"PLAT_ACC", "40702810400000012345"}, {"BPLT_NAME", "ПАО СБЕРБАНК г. Москва"},
                         {"BPLT_BIC", "044525225"}, {"BPLT_ACC", "30101810400000000225"},
                         {"BPOL_NAME", "ОКЦ № 7 ГУ Банка России по ЦФО//УФК по Тульской области, г Тула"},
                         {"BPOL_BIC", "017003983"}, {"BPOL_ACC", "40102810445370000059"},
                         {"POLU_INN", "7727406020"}, {"POLU_KPP", "770701001"},
                         {"POLU_NAME", "Казначейство России (ФНС России)"}, {"POLU_ACC", "03100643000000018500"},
                         {"NAZN_PL", ""}, {"CODE", "0"}, {"SROK", ""}, {"OCHER", "5"},
                         {"CODBCLAS", "18201061201010000510"}, {"CODOKATO", "0"}, {"NALPLAT", "0"},
                         {"NALPER", "0"}, {"NDNAL", "0"}, {"DDNAL", "0"}, {"TYPNAL", ""},
                         {"NDS", "Единый налоговый платеж\r\nза декабрь"}, {"NDS_PR", "22"}, {"VID_OPER", "01"},
                     })};
}

std::time_t At(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

TEST(ExchangeWriter, WritesEveryKeyOfAPaymentOrder) {
  const ExchangeDocument order = TaxOrder();
  const std::string text = WriteExchangeText({&order, 1}, {W("Платежные документы"), At(2026, 12, 19, 9, 5, 7)});
  const std::string expected =
      "1CClientBankExchange\r\n"
      "ВерсияФормата=1.03\r\n"
      "Кодировка=Windows\r\n"
      "Отправитель=Платежные документы\r\n"
      "ДатаСоздания=19.12.2026\r\n"
      "ВремяСоздания=09:05:07\r\n"
      "ДатаНачала=07.12.2026\r\n"
      "ДатаКонца=07.12.2026\r\n"
      "РасчСчет=40702810400000012345\r\n"
      "Документ=Платежное поручение\r\n"
      "СекцияДокумент=Платежное поручение\r\n"
      "Номер=315\r\n"
      "Дата=07.12.2026\r\n"
      "Сумма=150000.05\r\n"
      "ПлательщикСчет=40702810400000012345\r\n"
      "Плательщик=ИНН 7701234567 ООО «Ромашка»\r\n"
      "ПлательщикИНН=7701234567\r\n"
      "Плательщик1=ООО «Ромашка»\r\n"
      "Плательщик2=\r\n"
      "Плательщик3=\r\n"
      "Плательщик4=\r\n"
      "ПлательщикРасчСчет=40702810400000012345\r\n"
      "ПлательщикБанк1=ПАО СБЕРБАНК\r\n"
      "ПлательщикБанк2=г. Москва\r\n"
      "ПлательщикБИК=044525225\r\n"
      "ПлательщикКорсчет=30101810400000000225\r\n"
      "ПолучательСчет=03100643000000018500\r\n"
      "Получатель=ИНН 7727406020 Казначейство России (ФНС России)\r\n"
      "ПолучательИНН=7727406020\r\n"
      "Получатель1=Казначейство России (ФНС России)\r\n"
      "Получатель2=\r\n"
      "Получатель3=\r\n"
      "Получатель4=\r\n"
      "ПолучательРасчСчет=03100643000000018500\r\n"
      "ПолучательБанк1=ОКЦ № 7 ГУ Банка России по ЦФО//УФК по Тульской области,\r\n"
      "ПолучательБанк2=г Тула\r\n"
      "ПолучательБИК=017003983\r\n"
      "ПолучательКорсчет=40102810445370000059\r\n"
      "ВидПлатежа=электронно\r\n"
      "ВидОплаты=01\r\n"
      "Код=0\r\n"
      "КодНазПлатежа=\r\n"
      "НазначениеПлатежа=Единый налоговый платеж за декабрь\r\n"
      "СтатусСоставителя=01\r\n"
      "ПлательщикКПП=770101001\r\n"
      "ПолучательКПП=770701001\r\n"
      "ПоказательКБК=18201061201010000510\r\n"
      "ОКАТО=0\r\n"
      "ПоказательОснования=0\r\n"
      "ПоказательПериода=0\r\n"
      "ПоказательНомера=0\r\n"
      "ПоказательДаты=0\r\n"
      "ПоказательТипа=\r\n"
      "Очередность=5\r\n"
      "СрокПлатежа=\r\n"
      "КонецДокумента\r\n"
      "КонецФайла\r\n";
  EXPECT_EQ(U(text), expected);
  // Windows-1251 bytes, not UTF-8.
  EXPECT_EQ(text.find("\xD0\x9D"), std::string::npos);
}

TEST(ExchangeWriter, WritesAPaymentRequestWithItsTermsAndBothKpp) {
  const ExchangeDocument request{
      "0401061", Utf8Fields({{"NDOC", "48"}, {"DOC_DATE", "02.03.2026"}, {"SUM_NUMB", "48730-05"},
                             {"PLAT_INN", "7719876543"}, {"PLAT_KPP", "771901001"}, {"PLAT_NAME", "АО Плательщик"},
                             {"PLAT_ACC", "40702810938000054321"}, {"POLU_INN", "5260123456"},
                             {"POLU_KPP", "526001001"}, {"POLU_NAME", "ООО Поставщик"},
                             {"POLU_ACC", "40702810500000076543"}, {"SROK_AC", "3"}, {"SROC_AR", "3"},
                             {"USL_OPLAT", "2\r\nпо договору 7"}, {"OCHER", "5"}, {"VID_OPER", "02"}})};
  const std::string text = U(WriteExchangeText({&request, 1}, {"vyr", At(2026, 3, 2, 10, 0, 0)}));
  for (const char* line : {"\r\nДокумент=Платежное требование\r\n", "\r\nРасчСчет=40702810500000076543\r\n",
                           "\r\nСекцияДокумент=Платежное требование\r\n", "\r\nПлательщикКПП=771901001\r\n",
                           "\r\nПолучательКПП=526001001\r\n", "\r\nВидОплаты=02\r\n", "\r\nСрокАкцепта=3\r\n",
                           "\r\nУсловиеОплаты1=2\r\nУсловиеОплаты2=по договору 7\r\nУсловиеОплаты3=\r\n",
                           "\r\nСумма=48730.05\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  for (const char* key : {"СтатусСоставителя=", "ПоказательКБК=", "СрокПлатежа="})
    EXPECT_EQ(text.find(key), std::string::npos) << key;
}

TEST(ExchangeWriter, TheHeaderSpansTheDatesAndListsEachAccountOnce) {
  std::vector<ExchangeDocument> documents(3, TaxOrder());
  documents[0].fields["DOC_DATE"] = "15.12.2026";
  documents[1].fields["DOC_DATE"] = "01.12.2026";
  documents[2].fields["PLAT_ACC"] = "40702810000000000001";
  const std::string text = U(WriteExchangeText(documents, {"vyr", At(2026, 12, 19, 9, 0, 0)}));
  EXPECT_NE(text.find("ДатаНачала=01.12.2026\r\nДатаКонца=15.12.2026\r\n"
                      "РасчСчет=40702810400000012345\r\nРасчСчет=40702810000000000001\r\nДокумент=Платежное поручение\r\n"),
            std::string::npos)
      << text.substr(0, 400);
}

struct LimitCase {
  const char* name;
  const char* field;
  std::size_t length;
  bool lineBreaks;  // the value written in lines of ten characters
  bool refused;
};

class RefusesValuesOverTheLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RefusesValuesOverTheLimits, Case) {
  const LimitCase& c = GetParam();
  ExchangeDocument document = TaxOrder();
  // Windows-1251 "Я" characters, a line break after every ninth when asked.
  std::string value;
  for (std::size_t count = 0; count < c.length; ++count) {
    value += '\xDF';
    if (c.lineBreaks && count % 9 == 8 && count + 2 < c.length) {
      value += "\r\n";
      ++count;
    }
  }
  document.fields[c.field] = value;
  ErrorList faults;
  EXPECT_EQ(CheckExchangeValues(document, faults), !c.refused);
  ASSERT_EQ(faults.size(), c.refused ? 1u : 0u);
  if (c.refused) {
    EXPECT_NE(U(faults[0]).find(std::to_string(c.length)), std::string::npos) << U(faults[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(ExchangeWriter, RefusesValuesOverTheLimits,
                         ::testing::Values(LimitCase{"purpose_210", "NDS", 210, false, false},
                                           LimitCase{"purpose_211", "NDS", 211, false, true},
                                           LimitCase{"purpose_210_in_lines", "NDS", 210, true, false},
                                           LimitCase{"payer_160", "PLAT_NAME", 160, false, false},
                                           LimitCase{"payer_161", "PLAT_NAME", 161, false, true},
                                           LimitCase{"payee_161", "POLU_NAME", 161, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExchangeWriter, RefusesASumThatIsNotRublesAndKopecks) {
  for (const char* sum : {"", "12,50", "12-100", "1a-00", "-5"}) {
    ExchangeDocument document = TaxOrder();
    document.fields["SUM_NUMB"] = sum;
    ErrorList faults;
    EXPECT_EQ(CheckExchangeValues(document, faults), std::string(sum) == "-5") << sum;
  }
}

TEST(ExchangeWriter, RefusesAnUnknownFormAndAnAcceptanceTermThatIsNoNumber) {
  ErrorList faults;
  EXPECT_FALSE(CheckExchangeValues({"0401099", {}}, faults));
  ExchangeDocument request{"0401061", Utf8Fields({{"SUM_NUMB", "1-00"}, {"SROK_AC", "через неделю"}})};
  EXPECT_FALSE(CheckExchangeValues(request, faults));
  EXPECT_EQ(faults.size(), 2u);
}

}  // namespace
