#include "bench/common/ScaleData.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/CodePage.h"
#include "forms/CounterpartyBook.h"
#include "store/DocumentFile.h"
#include "core/FormIdentity.h"

namespace fs = std::filesystem;

namespace {

std::string Cp1251(const char* utf8) { return Utf8ToCp1251(utf8).value_or(""); }

}  // namespace

std::uintmax_t WriteScaleDocuments(const fs::path& folder, int count) {
  std::uintmax_t written = 0;
  ForEachScaleDocument(count, [&](const fs::path& name, const FieldMap& fields) {
    const fs::path file = folder / name;
    if (!fs::exists(file.parent_path())) fs::create_directories(file.parent_path());
    std::ostringstream text;
    WriteDocumentFile(text, "0401060", fields);
    const std::string bytes = text.str();
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    written += bytes.size();
  });
  return written;
}

void ForEachScaleDocument(int count, const std::function<void(const fs::path&, const FieldMap&)>& take) {
  std::mt19937 random(20261219);
  // A small office's recipients, each with its INN and account.
  const char* recipients[] = {"ООО «Энергосбыт Приволжье»", "АО «Московский завод точного приборостроения»",
                              "ИП Васильков Петр Сергеевич", "ООО «Торговый дом «Волжские мануфактуры»",
                              "ПАО «Ростелеком»", "ООО «Лютик»", "АО «Пион и партнеры»", "ООО «Ромашка»"};
  const char* purposes[] = {"Оплата за электрическую энергию по договору № 52-0117/ЭС",
                            "Арендная плата по договору аренды нежилого помещения № 17-А/2025",
                            "Оплата по счету за канцелярские товары", "Оплата услуг связи за месяц",
                            "Поставка комплектующих по спецификации № 4"};
  const std::string taxRecipient = Cp1251("УФК по г. Москве (ИФНС России № 7)");
  for (int i = 0; i < count; ++i) {
    const int year = 2024 + i % 3;
    const int month = 1 + (i / 3) % 12;
    const int day = 1 + (i / 36) % 28;
    const bool tax = i % 10 == 0;
    FieldMap fields;
    fields["NDOC"] = std::to_string(1 + i % 9999);
    char date[16];
    std::snprintf(date, sizeof date, "%d.%d.%d", day, month, year);
    fields["DOC_DATE"] = date;
    fields["PLAT_NAME"] = Cp1251("Общество с ограниченной ответственностью «Торговый дом «Волжские мануфактуры и промышленные товары»");
    fields["PLAT_INN"] = "7701234567";
    fields["PLAT_KPP"] = "770101001";
    fields["PLAT_ACC"] = "40702810400000012345";
    fields["BPLT_BIC"] = "044525225";
    fields["BPLT_ACC"] = "30101810400000000225";
    fields["BPLT_NAME"] = Cp1251("ПАО СБЕРБАНК Г. МОСКВА");
    const std::size_t recipient = random() % std::size(recipients);
    fields["POLU_NAME"] = tax ? taxRecipient : Cp1251(recipients[recipient]);
    fields["POLU_INN"] = tax ? "7701060052" : std::to_string(5260123450LL + static_cast<long long>(recipient));
    fields["POLU_KPP"] = "770801001";
    fields["POLU_ACC"] = tax ? "03100643000000017300" : "4070281050000007654" + std::to_string(recipient);
    fields["BPOL_BIC"] = "044525593";
    fields["BPOL_ACC"] = "30101810200000000593";
    fields["BPOL_NAME"] = Cp1251("АО \"АЛЬФА-БАНК\" Г. МОСКВА");
    fields["SUM_NUMB"] = std::to_string(100 + random() % 500000) + "-" + std::to_string(random() % 100);
    fields["SUM_TEXT"] = Cp1251("Сорок восемь тысяч семьсот тридцать рублей 05 копеек");
    std::string purpose = tax ? Cp1251("Налог на доходы физических лиц за месяц") : Cp1251(purposes[random() % std::size(purposes)]);
    if (i % kScaleSearchEvery == 7) purpose += Cp1251(", склад в Зеленограде");
    purpose += Cp1251(" В т.ч. НДС 22% - 8787 рублей 46 копеек.");
    fields["NDS"] = purpose;
    fields["NDS_PR"] = "22";
    fields["OCHER"] = "5";
    fields["VID_OPER"] = "01";
    fields["VID_PL"] = Cp1251("электронно");
    fields["SSTATUS"] = tax ? "01" : "";
    fields["CODBCLAS"] = tax ? "18210102010011000110" : "";
    fields["CODOKATO"] = tax ? "45382000" : "";
    for (const char* code : {"NALPER", "NALPLAT", "NDNAL", "DDNAL", "TYPNAL"}) fields[code] = "0";
    char monthFolder[16];
    std::snprintf(monthFolder, sizeof monthFolder, "%04d-%02d", year, month);
    take(fs::path(monthFolder) / ("p" + std::to_string(i) + ".kyd"), fields);
  }
}

void WriteScaleCounterparties(const fs::path& folder, int count) {
  const char* forms[] = {"ООО", "АО", "ПАО", "ИП"};
  const char* words[] = {"Ромашка", "Лютик", "Волга", "Торговый дом", "Северный", "Энергосбыт", "Приволжье",
                         "Стройресурс", "Мануфактура", "Технологии"};
  std::mt19937 random(7);
  RequisiteRecords records;
  // One record per store, as saves bring them; the book writes the file each time, so
  // the folder is made with a table built in memory and saved every thousand.
  CounterpartyBook book;
  book.Load(folder);
  for (int i = 0; i < count; ++i) {
    const std::string name = Cp1251(forms[random() % 4]) + " \"" + Cp1251(words[random() % 10]) + " " +
                             std::to_string(i) + "\"";
    RequisiteRecord record;
    for (const RequisiteColumn& column : PartyColumns(Party::Recipient)) record[std::string(column.caption)] = "";
    const auto columns = PartyColumns(Party::Recipient);
    record[std::string(columns[0].caption)] = std::to_string(7700000000LL + i);
    record[std::string(columns[2].caption)] = "407028100000" + std::to_string(10000000 + i);
    record[std::string(columns[3].caption)] = name;
    record[std::string(columns[5].caption)] = "044525225";
    records[PartyVocabularyName(kPaymentOrderId, Party::Recipient)] = record;
    std::string failure;
    if (i == count - 1 || i % 1000 == 0) book.Store(records, failure);
    else if (VocabularyTable* table = book.Table(kPaymentOrderId, Party::Recipient)) {
      VocabularyRow row = table->AddRow();
      for (const auto& [caption, value] : record)
        if (const int column = table->ColumnIndex(caption); column >= 0) row.Cell(column) = value;
    }
  }
}
