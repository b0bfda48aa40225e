#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "vocab/BankDirectory.h"
#include "vocab/BankDirectoryFiles.h"
#include "tests/vocab/Ed807Fixtures.h"
#include "vocab/Ed807Reader.h"
#include "tests/vocab/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

namespace fs = std::filesystem;

// A zip archive of the entries (name, bytes), written with libzip.
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  TempFolder folder;
  const fs::path file = folder.Path() / "archive.zip";
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return {};
  for (const auto& [name, bytes] : entries) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
  }
  zip_close(archive);
  return TempFolder::Read(file);
}

std::string ShippedDbf() { return TempFolder::Read(fs::path(VYR_PROGRAM_DIR) / "voc" / "bnkseek.dbf"); }

class BankDirectoryFiles : public ::testing::Test {
 protected:
  BankImportResult Import(std::string_view name, std::string_view bytes) {
    return ImportBankDirectoryFile(source.Write(name, bytes), data.Path() / "banks");
  }
  std::optional<CompiledBankDirectory> Load() { return LoadImportedBankDirectory(data.Path() / "banks", error); }
  fs::path Data(std::string_view name) const { return data.Path() / "banks" / name; }

  TempFolder source, data;
  std::string error;
};

TEST_F(BankDirectoryFiles, ImportsEachKindOfFileWithTheCountItHolds) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* summary;
    const char* original;
    bool complete;
  } cases[] = {
      {"20260417_ED807_full.xml", Directory2026(), "Справочник БИК от 17.04.2026: 40 записей", "directory.xml", true},
      {"20230221.xml", ReadEd807Fixture("20230221_ED807_first30.xml"), "Справочник БИК от 21.02.2023: 30 записей",
       "directory.xml", true},
      {"20260417ED01OSBR.zip", ZipOf({{"20260417_ED807_full.xml", Directory2026()}}),
       "Справочник БИК от 17.04.2026: 40 записей", "directory.xml", true},
      {"bnkseek.dbf", ShippedDbf(), "Справочник БИК от 31.12.2018: 22 записи", "directory.dbf", false},
      {"bik_db.zip", ZipOf({{"BNKSEEK.DBF", ShippedDbf()}, {"readme.txt", "x"}}), "22 записи", "directory.dbf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BankImportResult result = Import(c.name, c.bytes);
    ASSERT_TRUE(result.imported) << U(result.message);
    EXPECT_NE(U(result.message).find(c.summary), std::string::npos) << U(result.message);
    EXPECT_TRUE(fs::exists(Data(c.original)));
    EXPECT_EQ(fs::exists(Data("directory.xml")) + fs::exists(Data("directory.dbf")), 1) << "one original kept";
    const auto loaded = Load();
    ASSERT_TRUE(loaded) << U(error);
    EXPECT_EQ(loaded->Count(), result.directory->Count());
    EXPECT_EQ(loaded->Info().complete, c.complete);
  }
  // The XML is kept as it was inside the archive.
  Import("a.zip", ZipOf({{"20260417_ED807_full.xml", Directory2026()}}));
  EXPECT_EQ(TempFolder::Read(Data("directory.xml")), Directory2026());
}

TEST_F(BankDirectoryFiles, ARefusedFileChangesNothing) {
  ASSERT_TRUE(Import("good.xml", Directory2026()).imported);
  const std::string index = TempFolder::Read(Data("directory.idx"));
  const std::string zip = ZipOf({{"20260417_ED807_full.xml", Directory2026()}});
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"mangled.xml", ReadEd807Fixture("20230818_ED807_mangled_first30.xml"), "пространства имен"},
      {"cut.zip", zip.substr(0, zip.size() / 2), "архив zip"},
      {"cut-entry.zip", zip.substr(0, zip.size() - 120), "архив"},
      {"two.zip", ZipOf({{"a.xml", Directory2026()}, {"b.xml", Directory2026()}}), "несколько XML"},
      {"none.zip", ZipOf({{"a.txt", "text"}}), "нет справочника"},
      {"text.txt", "just some words", "не справочник"},
      {"empty.dbf", "", "не справочник"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BankImportResult result = Import(c.name, c.bytes);
    EXPECT_FALSE(result.imported);
    EXPECT_FALSE(result.directory);
    EXPECT_NE(U(result.message).find("не загружен"), std::string::npos) << U(result.message);
    EXPECT_NE(U(result.message).find(c.reason), std::string::npos) << U(result.message);
    EXPECT_EQ(TempFolder::Read(Data("directory.idx")), index);
    EXPECT_EQ(TempFolder::Read(Data("directory.xml")), Directory2026());
  }
}

TEST_F(BankDirectoryFiles, RefusesAFileOverTheLimitBeforeReadingIt) {
  const fs::path big = source.Write("big.xml", "<");
  fs::resize_file(big, kMaxBankDirectoryBytes + 1);
  const BankImportResult result = ImportBankDirectoryFile(big, data.Path() / "banks");
  EXPECT_FALSE(result.imported);
  EXPECT_NE(U(result.message).find("больше 64 МБ"), std::string::npos) << U(result.message);
  EXPECT_FALSE(fs::exists(data.Path() / "banks"));
}

TEST_F(BankDirectoryFiles, RebuildsAMissingDamagedOrStaleIndexFromItsOriginal) {
  ASSERT_TRUE(Import("a.xml", Directory2026()).imported);
  fs::remove(Data("directory.idx"));
  auto loaded = Load();
  ASSERT_TRUE(loaded) << U(error);
  EXPECT_EQ(loaded->Count(), 40u);
  EXPECT_TRUE(fs::exists(Data("directory.idx"))) << "written again";

  TempFolder::Read(Data("directory.idx"));
  source.Write("x", "");
  {
    std::string damaged = TempFolder::Read(Data("directory.idx"));
    damaged[damaged.size() / 2] ^= 1;
    data.Write("banks/directory.idx", damaged);
  }
  loaded = Load();
  ASSERT_TRUE(loaded) << U(error);
  EXPECT_EQ(loaded->Count(), 40u);

  // The original replaced by another directory behind the program's back: its index is stale.
  data.Write("banks/directory.xml", ReadEd807Fixture("20230221_ED807_first30.xml"));
  loaded = Load();
  ASSERT_TRUE(loaded) << U(error);
  EXPECT_EQ(loaded->Count(), 30u);
  EXPECT_EQ(loaded->Info().date, "21.02.2023");
}

TEST_F(BankDirectoryFiles, NothingImportedLoadsNothingAndADamagedOriginalSaysWhy) {
  EXPECT_FALSE(Load());
  EXPECT_TRUE(error.empty());
  fs::create_directories(data.Path() / "banks");
  data.Write("banks/directory.xml", Directory2026().substr(0, 500));
  EXPECT_FALSE(Load());
  EXPECT_NE(U(error).find("обрывается"), std::string::npos) << U(error);
}

TEST(BankDirectorySummary, CountsRecordsInRussian) {
  const std::pair<std::size_t, const char*> cases[] = {
      {1, "1 запись"}, {2, "2 записи"}, {4, "4 записи"}, {5, "5 записей"}, {11, "11 записей"}, {12, "12 записей"},
      {21, "21 запись"}, {22, "22 записи"}, {111, "111 записей"}, {1428, "1428 записей"}, {1401, "1401 запись"},
  };
  for (const auto& [count, text] : cases)
    EXPECT_EQ(U(BankDirectorySummary("17.04.2026", count)), std::string("Справочник БИК от 17.04.2026: ") + text);
  EXPECT_EQ(U(BankDirectorySummary("", 3)), "Справочник БИК: 3 записи");
}

// The directory in use, as the payment forms ask it.
class DirectoryInUse : public ::testing::Test {
 protected:
  void Use(std::string_view name, std::string_view bytes) {
    BankImportResult result = ImportBankDirectoryFile(source.Write(name, bytes), data.Path());
    ASSERT_TRUE(result.imported) << U(result.message);
    directory.Use(std::move(*result.directory));
  }
  TempFolder source, data;
  BankDirectory directory;
};

TEST_F(DirectoryInUse, FillsTheBankOfEachParticipantType) {
  struct Case {
    const char* bik;
    const char* text;
    const char* account;
  } cases2026[] = {
      {"049205931", "ГК \"АСВ\" - КУ ООО КБ \"Камский горизонт\" г. Москва", "30101810022029205931"},  // 90
      {"011117401", nullptr, "40102810045370000016"},  // 52, the first of two ЕКС
      {"017003983", "УФК по Тульской области г. Тула", "40102810445370000059"},  // 52
      {"048182100", nullptr, ""},  // 52 with a treasury account only
      {"043081002", "ПУ БАНКА РОССИИ АВАЧИНСКОЕ г. Вилючинск", ""},  // 40, no accounts
      {"100070047", "ООО МДО \"Эмин Сармоя\" город Душанбе", ""},  // 71
      {"044501078", nullptr, ""},  // 75, clearing accounts only
      {"245011006", nullptr, ""},  // 99, Bank of Russia client accounts only
  };
  Use("a.xml", Directory2026());
  EXPECT_TRUE(directory.IsComplete());
  EXPECT_EQ(U(directory.Summary()), "Справочник БИК от 17.04.2026: 40 записей");
  for (const Case& c : cases2026) {
    SCOPED_TRACE(c.bik);
    std::string text, account = "unchanged";
    ASSERT_TRUE(directory.NameByBik(c.bik, text));
    if (c.text) EXPECT_EQ(U(text), c.text);
    EXPECT_TRUE(directory.AccountByBik(c.bik, account));
    EXPECT_EQ(account, c.account);
    const auto record = directory.Find(c.bik);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->text, text);
  }
  std::string untouched = "unchanged";
  EXPECT_FALSE(directory.NameByBik("044525225", untouched));
  EXPECT_FALSE(directory.AccountByBik("044525225", untouched));
  EXPECT_EQ(untouched, "unchanged");
  EXPECT_FALSE(directory.Find("044525225"));

  Use("b.xml", ReadEd807Fixture("20230221_ED807_first30.xml"));
  const std::pair<const char*, const char*> cases2023[] = {
      {"047888728", "30101810300000000728"},  // 20 credit institution
      {"046577906", "30101810100000000906"},  // 30 branch
      {"040147000", ""},                      // 10 cash-settlement centre
  };
  for (const auto& [bik, wanted] : cases2023) {
    std::string account;
    EXPECT_TRUE(directory.AccountByBik(bik, account)) << bik;
    EXPECT_EQ(account, wanted) << bik;
  }
}

TEST_F(DirectoryInUse, TheImportedDirectoryServesBeforeTheShippedTable) {
  TempFolder voc;
  voc.Write("bnkseek.dbf", ShippedDbf());
  directory = BankDirectory(voc.Path(), data.Path());
  EXPECT_FALSE(directory.IsComplete()) << "the shipped sample is not complete";
  EXPECT_EQ(directory.Imported(), nullptr);
  EXPECT_EQ(U(directory.Summary()), "Справочник БИК: 22 записи");
  std::string text;
  EXPECT_FALSE(directory.NameByBik("049205931", text));

  ASSERT_TRUE(ImportBankDirectoryFile(source.Write("a.xml", Directory2026()), data.Path()).imported);
  directory = BankDirectory(voc.Path(), data.Path());
  ASSERT_NE(directory.Imported(), nullptr);
  EXPECT_TRUE(directory.IsComplete());
  EXPECT_TRUE(directory.NameByBik("049205931", text));

  // An imported dBase table is in use but not complete.
  ASSERT_TRUE(ImportBankDirectoryFile(source.Write("b.dbf", ShippedDbf()), data.Path()).imported);
  directory = BankDirectory(voc.Path(), data.Path());
  ASSERT_NE(directory.Imported(), nullptr);
  EXPECT_FALSE(directory.IsComplete());
  EXPECT_FALSE(directory.NameByBik("049205931", text));
}

}  // namespace
