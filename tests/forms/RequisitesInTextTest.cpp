// The payee's requisites found in the text layer of an invoice without a payment QR code:
// realistic invoice texts as a PDF's text comes out, each with what must be offered.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AccountKey.h"
#include "core/CodePage.h"
#include "core/RequisiteChecks.h"
#include "forms/RequisitesInText.h"
#include "tests/common/TestText.h"
#include "vocab/BankDirectory.h"
#include "vocab/CompiledBankDirectory.h"

namespace {

// The supplier: INN 7701234560, KPP 770101001, account 40702810938000012345 at 044525225.
// The buyer (our organisation): INN 5001007329, KPP 500101001, account 40702810301230004567 at 044525593.
const char* const kTypicalInvoice = R"(ПАО СБЕРБАНК г. Москва                          БИК        044525225
                                                Сч. №      30101810400000000225
Банк получателя
ИНН 7701234560        КПП 770101001             Сч. №      40702810938000012345
ООО "Ромашка"
Получатель

Счет на оплату № 123 от 05 декабря 2026 г.

Поставщик         ООО "Ромашка", ИНН 7701234560, КПП 770101001, 101000, г. Москва,
(Исполнитель):    ул. Мясницкая, д. 1, тел.: 8 (495) 123-45-67
Покупатель        ООО "Лютик", ИНН 5001007329, КПП 500101001, р/с 40702810301230004567
(Заказчик):       в АО "АЛЬФА-БАНК", БИК 044525593, к/с 30101810200000000593
Основание:        Договор № 15 от 01.11.2026

 №   Товары (работы, услуги)          Кол-во  Ед.   Цена         Сумма
 1   Консультационные услуги          1       шт    10 000,00    10 000,00
                                                    Итого:       10 000,00
                                                    НДС 22%:      2 200,00
                                                    Всего к оплате: 12 200,00
Всего наименований 1, на сумму 12 200,00 руб.
Двенадцать тысяч двести рублей 00 копеек
)";

std::vector<FoundRequisite> Found(std::vector<std::pair<TextRequisite, const char*>> values) {
  std::vector<FoundRequisite> found;
  for (const auto& [what, value] : values) found.push_back({what, W(value)});
  return found;
}

const std::vector<FoundRequisite> kTypicalFound = Found({{TextRequisite::PayeeInn, "7701234560"},
                                                         {TextRequisite::PayeeKpp, "770101001"},
                                                         {TextRequisite::Bik, "044525225"},
                                                         {TextRequisite::Account, "40702810938000012345"},
                                                         {TextRequisite::CorrespondentAccount, "30101810400000000225"},
                                                         {TextRequisite::Sum, "12200-00"},
                                                         {TextRequisite::InvoiceNumber, "123"},
                                                         {TextRequisite::InvoiceDate, "05.12.2026"}});

BankRecord Bank(const char* bik, const char* name, const char* account) {
  BankRecord record;
  record.bik = bik;
  record.name = W(name);
  record.placeType = W("г");
  record.place = W("Москва");
  record.participantType = "20";
  record.accounts.push_back({account, "CRSA", {}, {}, false, {}});
  record.text = W(std::string(name) + " г. Москва");
  return record;
}

std::string Listed(const std::vector<FoundRequisite>& found) {
  std::string out;
  for (const FoundRequisite& value : found)
    out += U(std::string(TextRequisiteLabel(value.what))) + ": " + U(value.value) + "\n";
  return out;
}

class RequisitesInTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto compiled = CompiledBankDirectory::FromBytes(
        CompileBankDirectory({Bank("044525225", "ПАО Сбербанк", "30101810400000000225"),
                              Bank("044525593", "АО \"АЛЬФА-БАНК\"", "30101810200000000593")},
                             BankDirectoryInfo{"ED807", "01.01.2026", false, "test.xml", 0, 0}),
        error);
    ASSERT_TRUE(compiled) << error;
    directory.Use(std::move(*compiled));
  }

  BankDirectory directory;
};

TEST_F(RequisitesInTextTest, OffersThePayeesCheckedRequisitesOfRealisticInvoices) {
  struct Case {
    const char* what;
    std::string text;  // UTF-8 unless the case says otherwise
    OwnRequisites own;
    std::vector<FoundRequisite> expected;
  };
  const std::vector<Case> cases = {
      {"the common invoice: the bank's table, the supplier's and the buyer's blocks",
       kTypicalInvoice,
       {},
       kTypicalFound},
      {"the same text in Windows-1251", W(kTypicalInvoice), {}, kTypicalFound},
      {"a notice above the bank's table names the buyer in a sentence, which heads no block",
       std::string("Внимание! Оплата данного счета означает согласие Покупателя с условиями поставки товара.\n") +
           kTypicalInvoice,
       {},
       kTypicalFound},
      {"the same with our own requisites given",
       kTypicalInvoice,
       {{"5001007329"}, {"40702810301230004567"}},
       kTypicalFound},
      {"the text of a PDF whose cells are drawn one by one: labels glued to their values",
       "ПАО СБЕРБАНК г. Москва                                 БИК     044525225\n"
       "                                                       Сч. №   30101810400000000225\n"
       "Банк получателя\n"
       "ИНН7701234560           КПП770101001                   Сч. №   40702810938000012345\n"
       "ООО \"Ромашка\"\n"
       "Получатель\n"
       "Счет на оплату № 45 от 28 декабря 2026 г.\n"
       "Поставщик      ООО \"Ромашка\", ИНН 7701234560, КПП 770101001, 101000, г. Москва, ул. Мясницкая, д. 1\n"
       "(Исполнитель):\n"
       "Покупатель     ООО \"Лютик\", ИНН 5001007329, КПП 500101001, р/с 40702810301230004567, в АО \"АЛЬФА-БАНК\"\n"
       "(Заказчик):    БИК 044525593, к/с 30101810200000000593\n"
       "Основание:     Договор № 15 от 01.11.2026\n"
       "№   Товары (работы, услуги)                      Кол-во    Ед.      Цена             Сумма\n"
       "1   Консультационные услуги                      1         шт       10 000,00        10 000,00\n"
       "                                                                    Итого:           10 000,00\n"
       "                                                                    В том числе НДС:1 803,28\n"
       "                                                                    Всего к оплате: 10 000,00\n"
       "Всего наименований 1, на сумму 10 000,00 руб.\n"
       "Десять тысяч рублей 00 копеек\n",
       {},
       Found({{TextRequisite::PayeeInn, "7701234560"},
              {TextRequisite::PayeeKpp, "770101001"},
              {TextRequisite::Bik, "044525225"},
              {TextRequisite::Account, "40702810938000012345"},
              {TextRequisite::CorrespondentAccount, "30101810400000000225"},
              {TextRequisite::Sum, "10000-00"},
              {TextRequisite::InvoiceNumber, "45"},
              {TextRequisite::InvoiceDate, "28.12.2026"}})},
      {"labels over their values, numbers split by spaces, a thin space in the sum",
       "СЧЁТ НА ОПЛАТУ № А-17/2 от 5.12.26\n"
       "Получатель платежа\n"
       "ИНН              КПП\n"
       "7701234560       770101001\n"
       "БИК банка\n"
       "044525225\n"
       "Расчетный счет\n"
       "4070 2810 9380 0001 2345\n"
       "Итого к оплате:\n"
       "15\u2009300,50 ₽\n",
       {},
       Found({{TextRequisite::PayeeInn, "7701234560"},
              {TextRequisite::PayeeKpp, "770101001"},
              {TextRequisite::Bik, "044525225"},
              {TextRequisite::Account, "40702810938000012345"},
              {TextRequisite::Sum, "15300-50"},
              {TextRequisite::InvoiceNumber, "А-17/2"},
              {TextRequisite::InvoiceDate, "05.12.2026"}})},
      {"the payer's block first, at the same bank, and our INN in an unnamed header",
       "ИНН 5001007329\n"
       "Плательщик: ООО \"Лютик\", ИНН/КПП 5001007329/500101001, р/с 40702810938000099999, БИК 044525225\n"
       "Получатель: ООО \"Ромашка\", ИНН/КПП 7701234560/770101001\n"
       "Р/с 40702810938000012345 в ПАО Сбербанк, БИК 044525225, к/с 30101810400000000225\n"
       "Счет № 77-Б от «10» января 2027 г.\n"
       "Сумма к оплате: 1 234 567 руб. 89 коп.\n",
       {{"5001007329"}, {}},
       Found({{TextRequisite::PayeeInn, "7701234560"},
              {TextRequisite::PayeeKpp, "770101001"},
              {TextRequisite::Bik, "044525225"},
              {TextRequisite::Account, "40702810938000012345"},
              {TextRequisite::CorrespondentAccount, "30101810400000000225"},
              {TextRequisite::Sum, "1234567-89"},
              {TextRequisite::InvoiceNumber, "77-Б"},
              {TextRequisite::InvoiceDate, "10.01.2027"}})},
      {"the supplier's and the buyer's blocks side by side, each value under its party's name",
       "Счет-договор № 2027/01-15 от 15.01.2027\n"
       "Покупатель:                          Поставщик:\n"
       "ООО \"Лютик\"                          ООО \"Ромашка\"\n"
       "ИНН 5001007329  КПП 500101001        ИНН 7701234560  КПП 770101001\n"
       "р/с 40702810938000099999             р/с 40702810938000012345\n"
       "БИК 044525225                        БИК 044525225\n"
       "Итого к оплате: 99,90\n",
       {},
       Found({{TextRequisite::PayeeInn, "7701234560"},
              {TextRequisite::PayeeKpp, "770101001"},
              {TextRequisite::Bik, "044525225"},
              {TextRequisite::Account, "40702810938000012345"},
              {TextRequisite::Sum, "99-90"},
              {TextRequisite::InvoiceNumber, "2027/01-15"},
              {TextRequisite::InvoiceDate, "15.01.2027"}})},
      {"a sole trader's INN of twelve digits: the buyer's KPP is not the payee's",
       "Поставщик: ИП Иванов Иван Иванович, ИНН 771200012369\n"
       "Покупатель: ООО \"Лютик\", ИНН 5001007329, КПП 500101001\n"
       "Счет № 5 от 02.01.2027\n"
       "Итого: 3 шт.\n"
       "Итого НДС: 0,00\n"
       "Итого: 10 000,00   1 800,00   11 800,00\n",
       {},
       Found({{TextRequisite::PayeeInn, "771200012369"},
              {TextRequisite::Sum, "11800-00"},
              {TextRequisite::InvoiceNumber, "5"},
              {TextRequisite::InvoiceDate, "02.01.2027"}})},
      {"wrong check digits, a wrong key and an unknown BIK offer nothing of them",
       "Поставщик: ООО \"Ромашка\", ИНН 7701234561, КПП 77010100\n"
       "БИК 044525999\n"
       "Счет № 40702810138000012345\n"
       "БИК 044525225, Сч. № 40702810138000012345\n"
       "Всего к оплате: 500,00\n",
       {},
       Found({{TextRequisite::Bik, "044525225"}, {TextRequisite::Sum, "500-00"}})},
      {"the payer's requisites alone are never offered",
       "Покупатель: ООО \"Лютик\", ИНН 5001007329, КПП 500101001, р/с 40702810301230004567, БИК 044525593\n",
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<FoundRequisite> found = RequisitesInText(c.text, &directory, c.own);
    EXPECT_EQ(found, c.expected) << Listed(found);
  }
}

TEST_F(RequisitesInTextTest, AHostileTextOffersOnlyWhatPassesItsChecks) {
  // Bytes that are no text, and megabytes of labels and digit groups as a crafted PDF may give.
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919) % 256);
  EXPECT_EQ(RequisitesInText(noise, &directory, {}), std::vector<FoundRequisite>{});
  // A number with a terminal's control sequence in it is no invoice number.
  EXPECT_EQ(RequisitesInText("Счет № 12\x1b[2J от 05.12.2026\nВсего к оплате: 5,00", &directory, {}),
            Found({{TextRequisite::Sum, "5-00"}}));

  std::string crafted;
  for (int i = 0; crafted.size() < (3u << 20); ++i)
    crafted += "БИК 04452522" + std::to_string(i % 10) + " ИНН " + std::to_string(1000000000 + i) + " 4 0 7 0 2 8 1 " +
               std::to_string(i) + " Итого: 1\n";
  const std::vector<FoundRequisite> found = RequisitesInText(crafted, &directory, {});
  for (const FoundRequisite& value : found) {
    SCOPED_TRACE(Listed(found));
    if (value.what == TextRequisite::PayeeInn) EXPECT_TRUE(CheckInnDigits(value.value));
    if (value.what == TextRequisite::Bik) EXPECT_EQ(value.value, "044525225");
    if (value.what == TextRequisite::Account) EXPECT_TRUE(AccountKeyIsValid("044525225", value.value));
  }
  EXPECT_NE(std::find(found.begin(), found.end(), FoundRequisite{TextRequisite::Bik, "044525225"}), found.end())
      << Listed(found);
}

TEST_F(RequisitesInTextTest, WithoutADirectoryNoBankNorAccountIsOffered) {
  const std::vector<FoundRequisite> found = RequisitesInText(kTypicalInvoice, nullptr, {});
  for (const FoundRequisite& value : found)
    EXPECT_TRUE(value.what != TextRequisite::Bik && value.what != TextRequisite::Account &&
                value.what != TextRequisite::CorrespondentAccount)
        << Listed(found);
  EXPECT_EQ(found.size(), 5u) << Listed(found);
}

TEST_F(RequisitesInTextTest, TheConfirmedValuesMakeTheOrdersFieldsWithTheBankFromTheDirectory) {
  const FieldMap all = PaymentOrderFromRequisites(kTypicalFound, &directory);
  const FieldMap expected = {{"POLU_INN", "7701234560"},
                             {"POLU_KPP", "770101001"},
                             {"POLU_ACC", "40702810938000012345"},
                             {"BPOL_BIC", "044525225"},
                             {"BPOL_ACC", "30101810400000000225"},
                             {"BPOL_NAME", W("ПАО Сбербанк г. Москва")},
                             {"SUM_NUMB", "12200-00"},
                             {"SUM_TEXT", W("Двенадцать тысяч двести рублей 00 копеек")},
                             {"NDS", W("Оплата по счету № 123 от 05.12.2026")}};
  EXPECT_EQ(all, expected);

  // The user left out the correspondent account and the invoice's number.
  std::vector<FoundRequisite> some;
  for (const FoundRequisite& value : kTypicalFound)
    if (value.what != TextRequisite::CorrespondentAccount && value.what != TextRequisite::InvoiceNumber)
      some.push_back(value);
  const FieldMap fields = PaymentOrderFromRequisites(some, &directory);
  EXPECT_EQ(FieldValue(fields, "BPOL_ACC"), "30101810400000000225") << "the directory's";
  EXPECT_EQ(U(FieldValue(fields, "NDS")), "Оплата по счету от 05.12.2026");
}

TEST(ShownRequisite, TheSumReadsInRublesAndKopecks) {
  EXPECT_EQ(U(ShownRequisite({TextRequisite::Sum, "1234567-89"})), "1 234 567,89");
  EXPECT_EQ(U(ShownRequisite({TextRequisite::Sum, "500-00"})), "500,00");
  EXPECT_EQ(ShownRequisite({TextRequisite::PayeeInn, "7701234560"}), "7701234560");
}

}  // namespace
