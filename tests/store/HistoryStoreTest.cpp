#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "store/DocumentFile.h"
#include "core/FormIdentity.h"
#include "store/HistoryStore.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

// 2026-12-19 12:00 UTC, 15:00 in Moscow.
constexpr std::time_t kSaturdayNoon = 1797681600;
// 2026-12-19 21:30 UTC, already 00:30 on the 20th in Moscow.
constexpr std::time_t kSaturdayLateUtc = 1797715800;
// 2026-12-20 09:00 UTC.
constexpr std::time_t kSundayMorning = 1797757200;

// Local time is Moscow's (UTC+3, no daylight saving) for every test here.
class HistoryStore : public ::testing::Test {
 protected:
  // The members are built before SetUp runs, so TZ is already set here; tzset makes the C library
  // take it over.
  void SetUp() override { ::tzset(); }
  void TearDown() override {
    // The order matters: zone_ has to be gone before tzset runs again, or the C library would read
    // Moscow's zone once more and carry it into later tests.
    zone_.reset();
    ::tzset();
  }

  // The fixture doesn't create this folder, so the first Add() of a test has to.
  fs::path Hist() const { return program_.Path() / "hist"; }
  fs::path Day(std::string_view name) const { return Hist() / name; }

  // Looks up the title from the form id, so tests that use it cover the ordinary case; those that
  // need another title or folder call the underlying functions directly.
  HistoryCopyResult Add(std::string_view formId, const FieldMap& fields, std::time_t moment = kSaturdayNoon) {
    return AddDocumentToHistory(Hist(), FormTitleById(formId), formId, fields, moment);
  }

  // In this POSIX notation the sign counts hours west of Greenwich, so MSK-3 means UTC+3. It is
  // held by pointer so that TearDown can end it early; a plain member would last until after
  // TearDown.
  std::unique_ptr<ScopedEnvironment> zone_ = std::make_unique<ScopedEnvironment>("TZ", "MSK-3");
  TemporaryFolder program_;
};

// Lists one level only. A missing folder makes the iterator throw, which fails the test.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::string DocumentBytes(std::string_view formId, const FieldMap& fields) {
  std::ostringstream out;
  WriteDocumentFile(out, formId, fields);
  return out.str();
}

// Only the purpose is converted to Windows-1251; the number is passed on as given, and the callers
// use plain digits.
FieldMap Order(std::string number, std::string purpose) {
  return {{"NDOC", std::move(number)}, {"NDS", W(purpose)}, {"SUM_NUMB", "1200-00"}};
}

// Dots, slashes, spaces and control characters vanish without a replacement, so 1/2, 1.2 and " 1 2
// " all end up as 12 and share one name. When nothing is left of the number, the space before it
// goes too: "/.. ." gives the title and the extension alone.
TEST_F(HistoryStore, NamesTheCopyAfterTheTitleAndTheNumberKeepingOnlyLettersDigitsHyphensAndUnderscores) {
  const struct {
    const char* number;  // UTF-8
    const char* name;    // UTF-8
  } cases[] = {
      {"15", "Платежное поручение 15.kyd"},
      {"1/2", "Платежное поручение 12.kyd"},
      {"1.2", "Платежное поручение 12.kyd"},
      {" 1 2 ", "Платежное поручение 12.kyd"},
      {"../x", "Платежное поручение x.kyd"},
      {"..\\..\\etc", "Платежное поручение etc.kyd"},
      {"№ 7-Б_ё", "Платежное поручение 7-Б_ё.kyd"},
      {"Ab-Яя_Ёz", "Платежное поручение Ab-Яя_Ёz.kyd"},
      {"\t5\n", "Платежное поручение 5.kyd"},
      {"", "Платежное поручение.kyd"},
      {"/.. .", "Платежное поручение.kyd"},
  };
  for (const auto& c : cases) {
    const FieldMap fields{{"NDOC", W(c.number)}};
    EXPECT_EQ(HistoryFileName(kPaymentOrderTitle, kPaymentOrderId, fields).string(), c.name) << c.number;
  }
  // A document without the NDOC field is named like one whose number is empty.
  EXPECT_EQ(HistoryFileName(kPaymentOrderTitle, kPaymentOrderId, FieldMap{}).string(), "Платежное поручение.kyd");
}

// The name falls back in steps: the given title, then the title known for the form id, then KYD
// for an id that isn't known. The title is cleaned like the number, so a/b becomes ab.
TEST_F(HistoryStore, NamesTheCopyOfAFormWithoutTitleAfterItsFormOrElseAsAnUntitledDocument) {
  const FieldMap fields{{"NDOC", "5"}};
  EXPECT_EQ(HistoryFileName("", kPaymentRequestId, fields).string(), "Платежное требование 5.kyd");
  EXPECT_EQ(HistoryFileName("", "0401099", fields).string(), "KYD 5.kyd");
  EXPECT_EQ(HistoryFileName("a/b", "0401099", fields).string(), "ab 5.kyd");
}

TEST_F(HistoryStore, KeepsAVeryLongNumberShortEnoughForAFileName) {
  const std::string digits(500, '7');
  // 500 digits are cut to the limit rather than rejected.
  EXPECT_EQ(HistoryNumberPart(digits), std::string(kMaxHistoryNumberLength, '7'));
  // Cyrillic letters take two bytes each in a file name.
  std::string letters;
  for (int i = 0; i < 300; ++i) letters += W("ж");
  const HistoryCopyResult copy = Add(kPaymentOrderId, {{"NDOC", letters + digits}});
  EXPECT_TRUE(copy.saved) << U(copy.error);
  // 255 bytes is the usual limit for one file name on Linux. The title takes 37 bytes in UTF-8,
  // the space 1 and the extension 4, which leaves 213 bytes for the number, or 106 Cyrillic
  // letters. Raising kMaxHistoryNumberLength past that would break this case while the digits
  // above still pass.
  EXPECT_LE(copy.file.filename().string().size(), 255u);
}

// The second moment decides the matter: its UTC date is still the 19th, so a day taken from UTC
// would give 20261219.
TEST_F(HistoryStore, NamesTheDayFolderAfterTheLocalDate) {
  EXPECT_EQ(HistoryDayName(kSaturdayNoon), "20261219");
  EXPECT_EQ(HistoryDayName(kSaturdayLateUtc), "20261220");
  EXPECT_EQ(HistoryDayName(kSundayMorning), "20261220");
  EXPECT_EQ(HistoryCopyPath("/opt/vyr/hist", kPaymentRequestTitle, kPaymentRequestId, {{"NDOC", "3"}}, kSaturdayNoon),
            fs::path("/opt/vyr/hist/20261219/Платежное требование 3.kyd"));
}

TEST_F(HistoryStore, SavingTheSameDocumentTwiceADayKeepsOneFileWithOnlyTheSecondVersion) {
  // The first version is longer than the second, so a save that overwrote the start of the file
  // without cutting it would leave a tail and fail the byte comparison below.
  const FieldMap first = Order("15", "Оплата по счету 15 от 01.12.2026 за поставку оборудования");
  const FieldMap second = Order("15", "Аванс");
  ASSERT_TRUE(Add(kPaymentOrderId, first).saved);
  // One hour later is still the same local day, so both saves aim at the same path.
  const HistoryCopyResult copy = Add(kPaymentOrderId, second, kSaturdayNoon + 3600);
  ASSERT_TRUE(copy.saved) << U(copy.error);
  EXPECT_EQ(copy.error, "");

  EXPECT_EQ(Entries(Hist()), std::set<std::string>{"20261219"});
  EXPECT_EQ(Entries(Day("20261219")), std::set<std::string>{"Платежное поручение 15.kyd"});
  EXPECT_EQ(copy.file, Day("20261219") / "Платежное поручение 15.kyd");
  EXPECT_EQ(ReadBytes(copy.file), DocumentBytes(kPaymentOrderId, second));
}

TEST_F(HistoryStore, KeepsOneCopyPerDocumentByFormAndNumber) {
  const FieldMap order15 = Order("15", "Первый");
  const FieldMap order16 = Order("16", "Второй");
  const FieldMap request15 = Order("15", "Требование");
  // Order 15 and request 15 share a number, and only the title keeps their copies apart.
  for (const auto& [formId, fields] : {std::pair{kPaymentOrderId, order15}, std::pair{kPaymentOrderId, order16},
                                       std::pair{kPaymentRequestId, request15}})
    ASSERT_TRUE(Add(formId, fields).saved);

  const fs::path day = Day("20261219");
  EXPECT_EQ(Entries(day), (std::set<std::string>{"Платежное поручение 15.kyd", "Платежное поручение 16.kyd",
                                                 "Платежное требование 15.kyd"}));
  EXPECT_EQ(ReadBytes(day / "Платежное поручение 15.kyd"), DocumentBytes(kPaymentOrderId, order15));
  EXPECT_EQ(ReadBytes(day / "Платежное поручение 16.kyd"), DocumentBytes(kPaymentOrderId, order16));
  EXPECT_EQ(ReadBytes(day / "Платежное требование 15.kyd"), DocumentBytes(kPaymentRequestId, request15));
}

TEST_F(HistoryStore, KeepsACopyWhoseNumberClimbsFoldersInsideTheDayFolder) {
  // The five numbers lead to three files: the first three shrink to x, two dots leave no number at
  // all, and the last one becomes histx.
  for (const char* number : {"../x", "../../x", "/x", "..", "./../hist/x"}) {
    const HistoryCopyResult copy = Add(kPaymentOrderId, {{"NDOC", number}});
    ASSERT_TRUE(copy.saved) << number << ": " << U(copy.error);
    EXPECT_EQ(copy.file.parent_path(), Day("20261219")) << number;
  }
  // Nothing may appear beside hist, which is where a number starting with ../../ would have landed
  // if it were used as a path.
  EXPECT_EQ(Entries(program_.Path()), std::set<std::string>{"hist"});
  EXPECT_EQ(Entries(Hist()), std::set<std::string>{"20261219"});
  EXPECT_EQ(Entries(Day("20261219")), (std::set<std::string>{"Платежное поручение x.kyd",
                                                             "Платежное поручение.kyd",
                                                             "Платежное поручение histx.kyd"}));
}

TEST_F(HistoryStore, PutsTheFirstCopyOfANewDayIntoANewFolderAndLeavesTheOldDayAlone) {
  const FieldMap saturday = Order("15", "Суббота");
  const FieldMap sunday = Order("15", "Воскресенье");
  ASSERT_TRUE(Add(kPaymentOrderId, saturday, kSaturdayNoon).saved);
  // The same number is saved 9.5 hours later, still the 19th in UTC but past midnight in Moscow,
  // so it must open a new folder and not replace the earlier copy.
  const HistoryCopyResult copy = Add(kPaymentOrderId, sunday, kSaturdayLateUtc);
  ASSERT_TRUE(copy.saved) << U(copy.error);

  EXPECT_EQ(Entries(Hist()), (std::set<std::string>{"20261219", "20261220"}));
  EXPECT_EQ(copy.file, Day("20261220") / "Платежное поручение 15.kyd");
  EXPECT_EQ(ReadBytes(Day("20261219") / "Платежное поручение 15.kyd"), DocumentBytes(kPaymentOrderId, saturday));
  EXPECT_EQ(ReadBytes(copy.file), DocumentBytes(kPaymentOrderId, sunday));
}

TEST_F(HistoryStore, CreatesAMissingHistoryFolderWithItsDayFolder) {
  // Makes sure the test really starts without the folder; otherwise it would prove nothing about
  // creating it.
  ASSERT_FALSE(fs::exists(Hist()));
  const HistoryCopyResult copy = Add(kPaymentRequestId, Order("9", "Требование"));
  ASSERT_TRUE(copy.saved) << U(copy.error);
  EXPECT_TRUE(fs::is_directory(Day("20261219")));
  EXPECT_EQ(ReadBytes(copy.file), DocumentBytes(kPaymentRequestId, Order("9", "Требование")));
}

// Each setup blocks the copy; whatever it put in place must stay exactly as it was.
TEST_F(HistoryStore, ReportsACopyThatCannotBeWrittenAndHarmsNothing) {
  const struct {
    const char* situation;
    // A plain function pointer is enough because the lambdas capture nothing; they get the program
    // folder as an argument.
    void (*arrange)(const fs::path& program);
    const char* reason;  // UTF-8
  } cases[] = {
      {"hist is a file", [](const fs::path& p) { WriteBytes(p / "hist", "not a folder"); }, "путь не ведет в папку"},
      {"the day folder is a file",
       [](const fs::path& p) {
         fs::create_directory(p / "hist");
         WriteBytes(p / "hist" / "20261219", "not a folder");
       },
       "путь не ведет в папку"},
      {"the copy's name is taken by a folder",
       [](const fs::path& p) {
         // The inner folder and its file make the obstacle non-empty and give the comparison below
         // something to protect.
         fs::create_directories(p / "hist" / "20261219" / "Платежное поручение 15.kyd" / "inner");
         WriteBytes(p / "hist" / "20261219" / "Платежное поручение 15.kyd" / "inner" / "kept.kyd", "kept");
       },
       "это папка, а не файл"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh folder in place of program_, so the obstacle of one can't affect the
    // next.
    TemporaryFolder program;
    c.arrange(program.Path());
    // Records the path of each entry with its content, folders with a marker, so that a changed
    // file, a removed entry and a leftover temporary file all show up.
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& entry : fs::recursive_directory_iterator(program.Path()))
      before.emplace_back(entry.path().string(), entry.is_regular_file() ? ReadBytes(entry.path()) : "<folder>");

    const HistoryCopyResult copy =
        AddDocumentToHistory(program.Path() / "hist", kPaymentOrderTitle, kPaymentOrderId, Order("15", "Оплата"), kSaturdayNoon);
    EXPECT_FALSE(copy.saved) << c.situation;
    const std::string message = U(copy.error);
    // Finding the text at position 0 means that the message starts with it.
    EXPECT_EQ(message.rfind("Не удалось записать файл «", 0), 0u) << c.situation << ": " << message;
    // The message names the copy itself even when the obstacle is a folder above it.
    EXPECT_NE(message.find("Платежное поручение 15.kyd»"), std::string::npos) << c.situation << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.situation << ": " << message;

    std::vector<std::pair<std::string, std::string>> after;
    for (const auto& entry : fs::recursive_directory_iterator(program.Path()))
      after.emplace_back(entry.path().string(), entry.is_regular_file() ? ReadBytes(entry.path()) : "<folder>");
    // The order of a recursive listing isn't defined and may differ between the two passes, so
    // both lists are sorted before they are compared.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << c.situation;
  }
}

// The history may create hist and the day folder, but not the program folder above them: a wrong
// program path must be reported rather than built.
TEST_F(HistoryStore, ReportsAMissingProgramFolderWithoutCreatingIt) {
  const fs::path missing = program_.Path() / "gone";
  const HistoryCopyResult copy =
      AddDocumentToHistory(missing / "hist", kPaymentOrderTitle, kPaymentOrderId, Order("1", "x"), kSaturdayNoon);
  EXPECT_FALSE(copy.saved);
  EXPECT_NE(U(copy.error).find("файл или папка не найдены"), std::string::npos) << U(copy.error);
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(HistoryStore, EnsureFolderAcceptsOnlyFoldersAndCreatesOneLevelWhenAllowed) {
  const fs::path root = program_.Path();
  fs::create_directory(root / "folder");
  WriteBytes(root / "file", "x");
  // One link leads to a real folder and counts as one; the other leads nowhere and must be
  // refused, even when creation is allowed.
  fs::create_directory_symlink(root / "folder", root / "link-to-folder");
  fs::create_symlink(root / "nowhere", root / "dangling");
  const struct {
    const char* name;
    // Creation covers a single level: "made" succeeds because its parent exists, while "no/parent"
    // would need two new folders and fails.
    bool create;
    bool result;
    bool folderAfter;
  } cases[] = {
      {"folder", false, true, true},       {"folder", true, true, true},
      {"folder/", false, true, true},      {"link-to-folder", false, true, true},
      {"missing", false, false, false},    {"made", true, true, true},
      {"made-too/", true, true, true},     {"no/parent", true, false, false},
      {"file", false, false, false},       {"file", true, false, false},
      {"file/sub", true, false, false},    {"dangling", true, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EnsureFolder(root / c.name, c.create), c.result) << c.name << (c.create ? " (create)" : "");
    // This looks at the disk as well as the result, so a call that returns false but still creates
    // the folder is caught. It follows links, which is why link-to-folder counts as a folder.
    EXPECT_EQ(fs::is_directory(root / c.name), c.folderAfter) << c.name;
  }
  // The failed "no/parent" must not leave its first level behind.
  EXPECT_FALSE(fs::exists(root / "no"));
  EXPECT_EQ(ReadBytes(root / "file"), "x");
}

}  // namespace
