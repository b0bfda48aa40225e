// What real exchange files hold, one fault of theirs per small fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/BankExchange.h"
#include "tests/exchange/ExchangeTestSupport.h"
#include "tests/common/TempFolder.h"

namespace {

std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  const std::size_t at = out.find(from);
  if (at == std::string::npos) throw std::invalid_argument("fixture text not found: " + std::string(from));
  out.replace(at, from.size(), to);
  return out;
}

std::string OrderFile(std::string_view order = kFixtureOrder) {
  return std::string(kFixtureHeader) + std::string(order) + "КонецФайла\n";
}

struct ReadCase {
  std::string name;
  std::string text;  // UTF-8
  FixtureBytes bytes = FixtureBytes::Cp1251;
  FixtureLineEnds ends = FixtureLineEnds::CrLf;
  std::size_t documents = 1;
  std::size_t skipped = 0;
  std::size_t unread = 0;
  std::string field;  // checked in the first document
  std::string value;  // UTF-8
};

std::vector<ReadCase> ReadCases() {
  const std::string order = OrderFile();
  const std::string noKind = Replaced(kFixtureOrder, "СекцияДокумент=Платежное поручение", "СекцияДокумент");
  return {
      {"lf line ends", order, FixtureBytes::Cp1251, FixtureLineEnds::Lf, 1, 0, 0, "POLU_NAME", "ООО Лютик"},
      {"cr lf line ends", order, FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "NDOC", "12"},
      {"lf and cr lf mixed", order, FixtureBytes::Cp1251, FixtureLineEnds::Mixed, 1, 0, 0, "SUM_NUMB", "1200-50"},
      {"cr alone", order, FixtureBytes::Cp1251, FixtureLineEnds::Cr, 1, 0, 0, "PLAT_NAME", "ООО Ромашка"},
      {"encoding in lower case", Replaced(order, "Кодировка=Windows", "Кодировка=windows"), FixtureBytes::Cp1251,
       FixtureLineEnds::CrLf, 1, 0, 0, "PLAT_NAME", "ООО Ромашка"},
      {"encoding misspelt", Replaced(order, "Кодировка=Windows", "Кодировка=Wirdows"), FixtureBytes::Cp1251,
       FixtureLineEnds::CrLf, 1, 0, 0, "PLAT_NAME", "ООО Ромашка"},
      {"encoding absent", Replaced(order, "Кодировка=Windows\n", ""), FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1,
       0, 0, "PLAT_NAME", "ООО Ромашка"},
      {"dos code page", Replaced(order, "Кодировка=Windows", "Кодировка=DOS"), FixtureBytes::Cp866,
       FixtureLineEnds::CrLf, 1, 0, 0, "BPLT_NAME", "ПАО СБЕРБАНК г. Москва"},
      {"dos declared in lower case", Replaced(order, "Кодировка=Windows", "Кодировка=dos"), FixtureBytes::Cp866,
       FixtureLineEnds::Lf, 1, 0, 0, "PLAT_NAME", "ООО Ромашка"},
      {"866 bytes declared windows", order, FixtureBytes::Cp866, FixtureLineEnds::Lf, 1, 0, 0, "PLAT_NAME",
       "ООО Ромашка"},
      {"1251 bytes declared dos", Replaced(order, "Кодировка=Windows", "Кодировка=DOS"), FixtureBytes::Cp1251,
       FixtureLineEnds::Lf, 1, 0, 0, "PLAT_NAME", "ООО Ромашка"},
      {"utf-8 bytes declared windows", order, FixtureBytes::Utf8, FixtureLineEnds::CrLf, 1, 0, 0, "NDS",
       "Оплата по счету 7 В т.ч. НДС 22% - 216-48"},
      {"utf-8 with a byte-order mark", order, FixtureBytes::Utf8WithBom, FixtureLineEnds::Lf, 1, 0, 0, "PLAT_NAME",
       "ООО Ромашка"},
      {"blank lines in the header and between sections",
       Replaced(Replaced(order, "Кодировка=Windows\n", "\nКодировка=Windows\n\n"), "КонецДокумента\n",
                "КонецДокумента\n\n\n"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "NDOC", "12"},
      {"spaces and a tab around values",
       Replaced(Replaced(order, "Сумма=1200.50", "Сумма = 1200.50\t"), "Плательщик1=ООО Ромашка",
                "Плательщик1=  ООО Ромашка \t"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "PLAT_NAME", "ООО Ромашка"},
      {"unknown keys", Replaced(order, "Очередность=5\n", "Очередность=5\nКодДебитора=77\nПлательщикСВИФТ=SABRRUMM\n"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "OCHER", "5"},
      {"optional keys missing", Replaced(order, "ПлательщикБанк2=г. Москва\n", ""), FixtureBytes::Cp1251,
       FixtureLineEnds::CrLf, 1, 0, 0, "BPLT_NAME", "ПАО СБЕРБАНК"},
      {"bank place without the bank name", Replaced(order, "ПлательщикБанк1=ПАО СБЕРБАНК\n", ""),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "BPLT_NAME", "г. Москва"},
      {"version 1.01", Replaced(order, "ВерсияФормата=1.03", "ВерсияФормата=1.01"), FixtureBytes::Cp1251,
       FixtureLineEnds::CrLf, 1, 0, 0, "NDOC", "12"},
      {"version 1.02", Replaced(order, "ВерсияФормата=1.03", "ВерсияФормата=1.02"), FixtureBytes::Cp1251,
       FixtureLineEnds::CrLf, 1, 0, 0, "NDOC", "12"},
      {"payer account only as ПлательщикСчет",
       Replaced(order, "ПлательщикРасчСчет=40702810400000012345\n", ""), FixtureBytes::Cp1251, FixtureLineEnds::CrLf,
       1, 0, 0, "PLAT_ACC", "40702810400000012345"},
      {"payee account only as ПолучательРасчСчет", Replaced(order, "ПолучательСчет=40702810938260104967\n", ""),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "POLU_ACC", "40702810938260104967"},
      {"doubled КонецДокумента", Replaced(order, "КонецДокумента\n", "КонецДокумента\nКонецДокумента\n"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "NDOC", "12"},
      {"kind missing, operation 01", std::string(kFixtureHeader) + noKind + "КонецФайла\n", FixtureBytes::Cp1251,
       FixtureLineEnds::CrLf, 1, 0, 0, "VID_OPER", "01"},
      {"kind missing, header names the kind",
       std::string(kFixtureHeader) + "Документ=Платежное поручение\n" + Replaced(noKind, "ВидОплаты=01\n", "") +
           "КонецФайла\n",
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "NDOC", "12"},
      {"kind missing, nothing tells it", std::string(kFixtureHeader) + Replaced(noKind, "ВидОплаты=01\n", "") +
                                             "КонецФайла\n",
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 0, 0, 1, "", ""},
      {"kind with ё and in another case",
       Replaced(order, "СекцияДокумент=Платежное поручение", "СекцияДокумент=ПЛАТЁЖНОЕ  поручение"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "NDOC", "12"},
      {"one-line payer only: the whole text is the name, no INN taken from it",
       Replaced(Replaced(order, "ПлательщикИНН=7701234567\n", ""), "Плательщик1=ООО Ромашка",
                "Плательщик=ИНН 7701234567 ООО Ромашка"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "PLAT_INN", ""},
      {"name continued in line 2",
       Replaced(order, "Плательщик1=ООО Ромашка\n", "Плательщик1=Общество с ограниченной\nПлательщик2=ответственностью Ромашка\n"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "PLAT_NAME",
       "Общество с ограниченной ответственностью Ромашка"},
      {"indirect settlement lines are not the name",
       Replaced(order, "Плательщик1=ООО Ромашка\n",
                "Плательщик1=ООО Ромашка\nПлательщик2=40702810400000012345\nПлательщик3=ПАО СБЕРБАНК\n"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "PLAT_NAME", "ООО Ромашка"},
      {"sum without kopecks", Replaced(order, "Сумма=1200.50", "Сумма=840"), FixtureBytes::Cp1251,
       FixtureLineEnds::CrLf, 1, 0, 0, "SUM_NUMB", "840-00"},
      {"sum with a comma and a thousands space", Replaced(order, "Сумма=1200.50", "Сумма=1 234,56"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "SUM_NUMB", "1234-56"},
      {"sum with one digit of kopecks", Replaced(order, "Сумма=1200.50", "Сумма=1234.5"), FixtureBytes::Cp1251,
       FixtureLineEnds::CrLf, 1, 0, 0, "SUM_TEXT", "Одна тысяча двести тридцать четыре рубля 50 копеек"},
      {"sum that is no number", Replaced(order, "Сумма=1200.50", "Сумма=12O0.50"), FixtureBytes::Cp1251,
       FixtureLineEnds::CrLf, 0, 0, 1, "", ""},
      {"sum missing", Replaced(order, "Сумма=1200.50\n", ""), FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 0, 0, 1, "",
       ""},
      {"date of the tax document 0 stays 0", Replaced(order, "Очередность=5", "Очередность=5\nПоказательДаты=0"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "DDNAL", "0"},
      {"short date written in full", Replaced(order, "Дата=05.12.2026", "Дата=5.12.26"), FixtureBytes::Cp1251,
       FixtureLineEnds::CrLf, 1, 0, 0, "DOC_DATE", "05.12.2026"},
      {"OKTMO under the key other programs write", Replaced(order, "Очередность=5", "Очередность=5\nОКТМО=45382000"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "CODOKATO", "45382000"},
      {"purpose only in printed lines",
       Replaced(order, "НазначениеПлатежа=Оплата по счету 7 В т.ч. НДС 22% - 216-48",
                "НазначениеПлатежа1=Оплата по счету 7\nНазначениеПлатежа2=без НДС"),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "NDS", "Оплата по счету 7 без НДС"},
      {"VAT rate taken from the purpose",
       Replaced(order, "НДС 22% - 216-48", "НДС 10% - 109-14"), FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0,
       "NDS_PR", "10"},
      {"VAT-free purpose", Replaced(order, "В т.ч. НДС 22% - 216-48", "НДС не облагается"), FixtureBytes::Cp1251,
       FixtureLineEnds::CrLf, 1, 0, 0, "NDS_PR", "Без НДС"},
      {"no VAT phrase: the rate of the settings", Replaced(order, " В т.ч. НДС 22% - 216-48", ""),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0, "NDS_PR", "22"},
      {"a bank order is passed over",
       std::string(kFixtureHeader) + Replaced(kFixtureOrder, "=Платежное поручение", "=Банковский ордер") +
           std::string(kFixtureOrder) + "КонецФайла\n",
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 1, 0, "NDOC", "12"},
      {"account balances are passed over",
       std::string(kFixtureHeader) +
           "СекцияРасчСчет\nДатаНачала=01.12.2026\nРасчСчет=40702810400000012345\nНачальныйОстаток=10.00\n"
           "КонецРасчСчет\n" +
           std::string(kFixtureOrder) + "КонецФайла\n",
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 1, 0, "NDOC", "12"},
      {"a document without its end before the next one",
       std::string(kFixtureHeader) + Replaced(kFixtureOrder, "КонецДокумента\n", "") + std::string(kFixtureOrder) +
           "КонецФайла\n",
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 2, 0, 0, "NDOC", "12"},
      {"a file cut inside a document", std::string(kFixtureHeader) + Replaced(kFixtureOrder, "КонецДокумента\n", ""),
       FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 0, 0, 1, "", ""},
      {"the end of the file written in utf-8",
       std::string(kFixtureHeader) + std::string(kFixtureOrder), FixtureBytes::Cp1251, FixtureLineEnds::CrLf, 1, 0, 0,
       "NDOC", "12"},
  };
}

// The bytes as a file read line by line, its documents as they come.
ExchangeReadResult ReadAsFile(const std::string& bytes) {
  TemporaryFolder folder;
  WriteBytes(folder / "exchange.txt", bytes);
  ExchangeReadResult read;
  std::vector<ImportedSection> documents;
  std::error_code error;
  EXPECT_TRUE(ReadExchangeFile(folder / "exchange.txt", "22", read,
                               [&documents](ImportedSection&& section) { documents.push_back(std::move(section)); },
                               error))
      << error.message();
  EXPECT_TRUE(read.documents.empty());
  read.documents = std::move(documents);
  return read;
}

// A file read line by line gives what its bytes read at once give.
void ExpectTheSameAsTheWholeBytes(const std::string& bytes) {
  const ExchangeReadResult whole = ReadExchangeText(bytes), lines = ReadAsFile(bytes);
  EXPECT_EQ(lines.isExchangeFile, whole.isExchangeFile);
  EXPECT_EQ(lines.encoding, whole.encoding);
  ASSERT_EQ(lines.documents.size(), whole.documents.size());
  for (std::size_t i = 0; i < whole.documents.size(); ++i) {
    EXPECT_EQ(lines.documents[i].line, whole.documents[i].line);
    EXPECT_EQ(lines.documents[i].document.formId, whole.documents[i].document.formId);
    EXPECT_EQ(lines.documents[i].document.fields, whole.documents[i].document.fields);
  }
  ASSERT_EQ(lines.skipped.size(), whole.skipped.size());
  for (std::size_t i = 0; i < whole.skipped.size(); ++i) {
    EXPECT_EQ(lines.skipped[i].line, whole.skipped[i].line);
    EXPECT_EQ(lines.skipped[i].kind, whole.skipped[i].kind);
  }
  ASSERT_EQ(lines.unread.size(), whole.unread.size());
  for (std::size_t i = 0; i < whole.unread.size(); ++i) {
    EXPECT_EQ(lines.unread[i].line, whole.unread[i].line);
    EXPECT_EQ(lines.unread[i].reason, whole.unread[i].reason);
  }
  EXPECT_EQ(lines.notes.size(), whole.notes.size());
}

class ReadsWhatRealFilesHold : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsWhatRealFilesHold, Case) {
  const ReadCase& c = GetParam();
  std::string bytes = FixtureFile(c.text, c.bytes, c.ends);
  // A trailer appended in UTF-8 still ends the file: nothing after it is read.
  if (c.name == "the end of the file written in utf-8") bytes += "КонецФайла\r\n" + FixtureFile(kFixtureOrder);
  const ExchangeReadResult read = ReadExchangeText(bytes);
  ASSERT_TRUE(read.isExchangeFile);
  EXPECT_EQ(read.documents.size(), c.documents);
  EXPECT_EQ(read.skipped.size(), c.skipped);
  EXPECT_EQ(read.unread.size(), c.unread);
  if (!c.field.empty() && !read.documents.empty()) {
    EXPECT_EQ(U(FieldValue(read.documents.front().document.fields, c.field)), c.value);
  }
  ExpectTheSameAsTheWholeBytes(bytes);
}

INSTANTIATE_TEST_SUITE_P(ExchangeReader, ReadsWhatRealFilesHold, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                           std::string name;
                           for (const char c : info.param.name)
                             name += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '_';
                           return name + "_" + std::to_string(info.index);
                         });

TEST(ExchangeReader, ALineOverTheLimitOfAFileLeavesItsDocumentUnreadAndNamed) {
  std::string text = std::string(kFixtureHeader) + std::string(kFixtureOrder) +
                     Replaced(kFixtureOrder, "Номер=12", "Номер=13\nНазначениеПлатежа1=@") + "КонецФайла\n";
  std::string bytes = FixtureFile(text);
  bytes.replace(bytes.find('@'), 1, std::string(kExchangeLineLimit + 1, 'x'));
  const ExchangeReadResult read = ReadAsFile(bytes);
  ASSERT_EQ(read.documents.size(), 1u);
  EXPECT_EQ(FieldValue(read.documents[0].document.fields, "NDOC"), "12");
  ASSERT_EQ(read.unread.size(), 1u);
  EXPECT_NE(U(read.unread[0].reason).find("длиннее 1048576 байт"), std::string::npos) << U(read.unread[0].reason);
}

TEST(ExchangeReader, TellsTheCodePageByTheBytes) {
  const std::string order = OrderFile();
  EXPECT_EQ(ReadExchangeText(FixtureFile(order, FixtureBytes::Utf8)).encoding, ExchangeEncoding::Utf8);
  EXPECT_EQ(ReadExchangeText(FixtureFile(order, FixtureBytes::Cp866)).encoding, ExchangeEncoding::Dos866);
  EXPECT_EQ(ReadExchangeText(FixtureFile(Replaced(order, "Windows", "DOS"))).encoding, ExchangeEncoding::Windows1251);
}

TEST(ExchangeReader, ANameInTheHeaderIsNotThePayee) {
  const ExchangeReadResult read =
      ReadExchangeText(FixtureFile(Replaced(OrderFile(), "Отправитель=Бухгалтерия", "Получатель=Банк-клиент")));
  ASSERT_EQ(read.documents.size(), 1u);
  EXPECT_EQ(U(FieldValue(read.documents[0].document.fields, "POLU_NAME")), "ООО Лютик");
}

TEST(ExchangeReader, ReportsTheLinesOfWhatItPassesOver) {
  const std::string text = std::string(kFixtureHeader) +
                           Replaced(kFixtureOrder, "=Платежное поручение", "=Мемориальный ордер") +
                           std::string(kFixtureOrder) + "КонецФайла\n";
  const ExchangeReadResult read = ReadExchangeText(FixtureFile(text));
  ASSERT_EQ(read.skipped.size(), 1u);
  EXPECT_EQ(read.skipped[0].line, 8u);
  EXPECT_EQ(U(read.skipped[0].kind), "Мемориальный ордер");
  ASSERT_EQ(read.documents.size(), 1u);
  EXPECT_EQ(read.documents[0].line, 8u + 24u);
}

TEST(ExchangeReader, RefusesWhatIsNotTheFormat) {
  for (const std::string& bytes : {std::string(), std::string("\r\n\r\n"), W("ID\t0401060\nNDOC\t1\n"),
                                  W("Платежное поручение\nНомер=1\n"), std::string("1CClientBank\r\n")}) {
    const ExchangeReadResult read = ReadExchangeText(bytes);
    EXPECT_FALSE(read.isExchangeFile) << bytes;
    EXPECT_TRUE(read.documents.empty());
    EXPECT_FALSE(read.notes.empty());
  }
}

TEST(ExchangeReader, NotesAnUnknownVersionAndReadsOn) {
  const ExchangeReadResult read =
      ReadExchangeText(FixtureFile(Replaced(OrderFile(), "ВерсияФормата=1.03", "ВерсияФормата=2.00")));
  EXPECT_EQ(read.documents.size(), 1u);
  ASSERT_EQ(read.notes.size(), 1u);
  EXPECT_NE(U(read.notes[0]).find("2.00"), std::string::npos);
}

TEST(ExchangeReader, ReadsAPaymentRequestWithItsTerms) {
  const std::string request = std::string(kFixtureHeader) +
                              Replaced(Replaced(kFixtureOrder, "=Платежное поручение", "=Платежное требование"),
                                       "ВидОплаты=01\n",
                                       "ВидОплаты=02\nПлательщикКПП=770101001\nПолучательКПП=770201001\n"
                                       "СрокАкцепта=5\nУсловиеОплаты1=2\nСтатусСоставителя=01\n") +
                              "КонецФайла\n";
  const ExchangeReadResult read = ReadExchangeText(FixtureFile(request));
  ASSERT_EQ(read.documents.size(), 1u);
  const ExchangeDocument& document = read.documents[0].document;
  EXPECT_EQ(document.formId, "0401061");
  EXPECT_EQ(FieldValue(document.fields, "SROK_AC"), "5");
  EXPECT_EQ(FieldValue(document.fields, "SROC_AR"), "5");
  EXPECT_EQ(FieldValue(document.fields, "USL_OPLAT"), "2");
  EXPECT_EQ(FieldValue(document.fields, "PLAT_KPP"), "770101001");
  EXPECT_EQ(FieldValue(document.fields, "POLU_KPP"), "770201001");
  EXPECT_EQ(FieldValue(document.fields, "VID_OPER"), "02");
  // The request has no tax fields: a status in the file is not taken.
  EXPECT_EQ(document.fields.count("SSTATUS"), 0u);
}

TEST(ExchangeReader, AnAcceptanceTermGivenAsADateBecomesDays) {
  const std::string request = std::string(kFixtureHeader) +
                              Replaced(Replaced(kFixtureOrder, "=Платежное поручение", "=Платежное требование"),
                                       "ВидОплаты=01\n", "ВидОплаты=02\nСрокАкцепта=10.12.2026\n") +
                              "КонецФайла\n";
  const ExchangeReadResult read = ReadExchangeText(FixtureFile(request));
  ASSERT_EQ(read.documents.size(), 1u);
  EXPECT_EQ(FieldValue(read.documents[0].document.fields, "SROK_AC"), "5");
}

TEST(ExchangeReader, NamesImportedDocumentsSafely) {
  const struct {
    const char* number;
    const char* date;
    const char* name;
  } cases[] = {
      {"315", "16.02.2026", "0401060-315-16.02.2026.kyd"},
      {"../../etc/passwd", "16.02.2026", "0401060-etcpasswd-16.02.2026.kyd"},
      {"БА8170433", "1.2.2026", "0401060-БА8170433-1.2.2026.kyd"},
      {"", "", "0401060-бн-бд.kyd"},
      {"12/7 ", "..", "0401060-127-бд.kyd"},
  };
  for (const auto& c : cases) {
    ExchangeDocument document{"0401060", {{"NDOC", W(c.number)}, {"DOC_DATE", W(c.date)}}};
    EXPECT_EQ(ImportedDocumentFileName(document), c.name) << c.number;
  }
}

}  // namespace
