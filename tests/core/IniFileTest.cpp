#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/IniFile.h"
#include "core/SupportLibrary.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct LookupCase {
  const char* what;
  std::string content;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

class IniLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(IniLookup, FindsTheValueAsWritten) {
  const LookupCase& c = GetParam();
  TemporaryFolder folder;
  WriteBytes(folder / "vyr_l.ini", c.content);
  const std::optional<std::string> value = ReadIniValue(folder / "vyr_l.ini", c.section, c.key);
  ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.what;
  if (value) {
    EXPECT_EQ(U(*value), U(*c.expected)) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    LayoutsAndLetterCase, IniLookup,
    testing::Values(
        LookupCase{"CR LF lines", "[GUI]\r\nMainWndPosLeft=20\r\n", "GUI", "MainWndPosLeft", "20"},
        LookupCase{"LF lines, no final break", "[GUI]\nMainWndPosLeft=20", "GUI", "MainWndPosLeft", "20"},
        LookupCase{"lone CR lines", "[GUI]\rA=1\rB=2\r", "GUI", "B", "2"},
        LookupCase{"blank and comment lines, blanks around =",
                   "\r\n; note\r\n# other note\r\n[ GUI ]\r\n\r\n MainWndPosLeft \t=\t 20 \r\n", "GUI",
                   "MainWndPosLeft", "20"},
        LookupCase{"present empty value", "[GUI]\nActiveFormPane=\n", "GUI", "ActiveFormPane", ""},
        LookupCase{"key without =", "[GUI]\nActiveFormPane\n", "GUI", "ActiveFormPane", std::nullopt},
        LookupCase{"key in another section", "[Voc_Wnd]\nActiveFormPane=1\n[GUI]\n", "GUI", "ActiveFormPane",
                   std::nullopt},
        LookupCase{"commented-out key", "[GUI]\n;ActiveFormPane=1\n", "GUI", "ActiveFormPane", std::nullopt},
        LookupCase{"first of two equal keys", "[GUI]\nA=first\na=second\n", "GUI", "A", "first"},
        LookupCase{"key in a repeated section", "[GUI]\nA=1\n[Voc_Wnd]\n[gui]\nB=2\n", "GUI", "B", "2"},
        LookupCase{"= inside the value", "[GUI]\nA=b=c\n", "GUI", "A", "b=c"},
        LookupCase{"Windows path", "[GUI]\nPath=C:\\new\\dir\\\n", "GUI", "Path", "C:\\new\\dir\\"},
        LookupCase{"Latin letter case", "[gui]\nmainwndposleft=5\n", "GUI", "MAINWNDPOSLEFT", "5"},
        LookupCase{"Cyrillic letter case", W("[Раздел]\nЁлка=зелёная\n"), W("рАЗДЕЛ"), W("ёЛКА"), W("зелёная")},
        LookupCase{"Е is not Ё", W("[Раздел]\nЕлка=1\n"), W("Раздел"), W("Ёлка"), std::nullopt},
        LookupCase{"quoted value from an older file", W("[0401060]\nName=\"ООО Ромашка\"\n"), "0401060", "Name",
                   W("ООО Ромашка")}));

TEST(IniFile, MissingFileReadsAsAbsent) {
  TemporaryFolder folder;
  EXPECT_FALSE(ReadIniValue(folder / "vyr_l.ini", "GUI", "A").has_value());
  EXPECT_FALSE(ReadIniValue(folder / "no" / "such" / "vyr_l.ini", "GUI", "A").has_value());
}

// Each content is damaged in its own way; none of them holds GUI/MainFrameMaximized.
TEST(IniFile, GarbageFilesNeverYieldAKeyThatIsNotThere) {
  std::mt19937 random(1251);
  std::string noise(64 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  const std::vector<std::string> contents = {
      ""s,
      "\0\0\0\0"s,
      "[GUI\r\nMainFrameMaximized=1\r\n"s,                        // header without "]"
      "[GUI]\r\n[Other\r\nMainFrameMaximized=1\r\n"s,             // broken header ends the section
      "MainFrameMaximized=1\r\n[GUI]\r\n"s,                       // key before any section
      "[GUI]MainFrameMaximized=1\r\n"s,                           // rest of a header line
      "[GUI]\r\nMain\0FrameMaximized=1\r\n"s,                     // NUL inside the key
      "[GU\0I]\r\nMainFrameMaximized=1\r\n"s,                     // NUL inside the section
      "\xFF\xFE[\0G\0U\0I\0]\0\r\0\n\0M\0a\0i\0n\0=\0\x31\0"s,    // UTF-16 text
      "[GUI]\r\n=1\r\n==\r\n]=[\r\n[]\r\n[[]]\r\n"s,
      "[GUI]\r\n\x01\x02\x03\x7F\x98\xFF=\r\n"s,
      "[" + std::string(1 << 20, 'G') + "\nMainFrameMaximized=1\n",  // a huge broken header
      "[GUI]\n" + std::string(1 << 20, '=') + "\n",
      noise,
  };
  TemporaryFolder folder;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    WriteBytes(folder / "vyr_l.ini", contents[i]);
    EXPECT_FALSE(ReadIniValue(folder / "vyr_l.ini", "GUI", "MainFrameMaximized").has_value()) << "content " << i;
    // Writing into the damaged file keeps working, and the key is there afterwards.
    ASSERT_TRUE(WriteIniValue(folder / "vyr_l.ini", "GUI", "MainFrameMaximized", "1")) << "content " << i;
    EXPECT_EQ(ReadIniValue(folder / "vyr_l.ini", "GUI", "MainFrameMaximized"), "1") << "content " << i;
  }
}

TEST(IniFile, SomethingOtherThanAFileIsNeitherReadNorReplaced) {
  TemporaryFolder folder;
  fs::create_directory(folder / "vyr_l.ini");
  WriteBytes(folder / "vyr_l.ini" / "inside", "[GUI]\nA=1\n");
  EXPECT_FALSE(ReadIniValue(folder / "vyr_l.ini", "GUI", "A").has_value());
  EXPECT_FALSE(WriteIniValue(folder / "vyr_l.ini", "GUI", "A", "2"));
  EXPECT_TRUE(fs::is_directory(folder / "vyr_l.ini"));
  EXPECT_EQ(ReadBytes(folder / "vyr_l.ini" / "inside"), "[GUI]\nA=1\n");
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"vyr_l.ini"});
  // A device that never ends must not hang the reader.
  EXPECT_FALSE(ReadIniValue("/dev/zero", "GUI", "A").has_value());
}

TEST(IniFile, EveryValueReadsBackExactlyAsWritten) {
  std::vector<std::string> values = {
      "",
      "0",
      "C:\\new\\dir",
      "C:\\temp\\",
      "\\",
      "\\\\server\\share",
      "\\r\\n",
      "\"",
      "\"\"",
      "\"quoted\"",
      "\"open",
      "close\"",
      " leading",
      "trailing\t",
      "  ",
      "a = b",
      "[GUI]",
      "; not a comment",
      "# not a comment",
      "line one\r\nline two",
      "\r",
      "\n",
      "\r\n\r\n",
      "ends with break\n",
      "\\\r\\\n",
      "nul\0inside"s,
      W("ООО \"Ромашка\", г. Москва\r\nул. Ленина, д. 1"),
      std::string(300, 'x'),
  };
  std::mt19937 random(866);
  for (int i = 0; i < 40; ++i) {
    std::string value(random() % 40, '\0');
    for (char& c : value) c = static_cast<char>(random() & 0xFF);
    values.push_back(value);
  }
  TemporaryFolder folder;
  const fs::path file = folder / "vyr_l.ini";
  WriteBytes(file, "[GUI]\r\nMainFrameMaximized=0\r\n[0401060]\r\nNext=2\r\n");
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_TRUE(WriteIniValue(file, "0401060", "Name", values[i])) << "value " << i;
    const std::optional<std::string> back = ReadIniValue(file, "0401060", "Name");
    ASSERT_TRUE(back.has_value()) << "value " << i;
    EXPECT_EQ(*back, values[i]) << "value " << i << ": " << U(values[i]);
  }
  EXPECT_EQ(ReadIniValue(file, "GUI", "MainFrameMaximized"), "0");
  EXPECT_EQ(ReadIniValue(file, "0401060", "Next"), "2");
}

TEST(IniFile, PlainValuesAreStoredAsTheyStand) {
  TemporaryFolder folder;
  ASSERT_TRUE(WriteIniValue(folder / "vyr_l.ini", "GUI", "Path", "C:\\new\\dir"));
  EXPECT_EQ(ReadBytes(folder / "vyr_l.ini"), "[GUI]\r\nPath=C:\\new\\dir\r\n");
}

TEST(IniFile, AValueWithLineBreaksCannotInjectASectionOrKey) {
  TemporaryFolder folder;
  const fs::path file = folder / "vyr_l.ini";
  WriteBytes(file, "[0401060]\r\nName=old\r\nNext=2\r\n");
  const std::string attack = "x\r\n[GUI]\r\nMainFrameMaximized=1";
  ASSERT_TRUE(WriteIniValue(file, "0401060", "Name", attack));

  EXPECT_EQ(ReadIniValue(file, "0401060", "Name"), attack);
  EXPECT_FALSE(ReadIniValue(file, "GUI", "MainFrameMaximized").has_value());
  EXPECT_FALSE(ReadIniValue(file, "0401060", "MainFrameMaximized").has_value());
  EXPECT_EQ(ReadIniValue(file, "0401060", "Next"), "2");
  const std::string bytes = ReadBytes(file);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3) << bytes;
}

struct EditCase {
  const char* what;
  std::optional<std::string> before;  // nullopt: no file yet
  std::string section, key, value;
  std::string after;
};

class IniEdit : public testing::TestWithParam<EditCase> {};

TEST_P(IniEdit, ChangesOnlyTheKeyAndKeepsTheRestOfTheFile) {
  const EditCase& c = GetParam();
  TemporaryFolder folder;
  const fs::path file = folder / "vyr_l.ini";
  if (c.before) WriteBytes(file, *c.before);
  ASSERT_TRUE(WriteIniValue(file, c.section, c.key, c.value)) << c.what;
  EXPECT_EQ(ReadBytes(file), c.after) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, IniEdit,
    testing::Values(
        EditCase{"new file", std::nullopt, "GUI", "A", "1", "[GUI]\r\nA=1\r\n"},
        EditCase{"replace keeps spelling, spacing, comments and other sections",
                 "; top\r\n[GUI]\r\nmainwndposleft = 20  \r\n#x\r\n[Voc_Wnd]\r\nWidth_A=5\r\n", "GUI",
                 "MainWndPosLeft", "33",
                 "; top\r\n[GUI]\r\nmainwndposleft = 33\r\n#x\r\n[Voc_Wnd]\r\nWidth_A=5\r\n"},
        EditCase{"new key after the last key of its section", "[GUI]\nA=1\n\n; note\n[Voc]\nB=2\n", "gui", "C",
                 "3", "[GUI]\nA=1\nC=3\n\n; note\n[Voc]\nB=2\n"},
        EditCase{"new key into an empty last section without a break", "[GUI]", "GUI", "A", "1",
                 "[GUI]\r\nA=1\r\n"},
        EditCase{"new key after a last line without a break", "[GUI]\nA=1", "GUI", "B", "2", "[GUI]\nA=1\nB=2\n"},
        EditCase{"new section after a file without a final break", "[GUI]\nA=1", "Voc", "B", "2",
                 "[GUI]\nA=1\n\n[Voc]\nB=2\n"},
        EditCase{"unknown lines stay", "\x01junk\n[GUI]\nno equals here\nA=1\n", "GUI", "A", "2",
                 "\x01junk\n[GUI]\nno equals here\nA=2\n"},
        EditCase{"empty value replaces", "[GUI]\r\nActiveFormPane=0401060\r\n", "GUI", "ActiveFormPane", "",
                 "[GUI]\r\nActiveFormPane=\r\n"},
        EditCase{"Cyrillic names", W("[Раздел]\r\nключ=1\r\n"), W("РАЗДЕЛ"), W("КЛЮЧ"), W("два"),
                 W("[Раздел]\r\nключ=два\r\n")}));

TEST(IniFile, RefusesNamesThatWouldReadBackAsSomethingElse) {
  struct NameCase {
    std::string section, key;
  };
  const NameCase cases[] = {
      {"GUI", "A=B"},  {"GUI", "A\r\nB"}, {"GUI", "A\rB"},     {"GUI", ""},         {"GUI", "[GUI]"},
      {"GUI", ";A"},   {"GUI", "#A"},     {"GUI", " A"},       {"GUI", "A\t"},      {"GUI", "A\0B"s},
      {"GU]I", "A"},   {"G\nUI", "A"},    {"GUI\r\n[X", "A"},  {" GUI", "A"},       {"G\0UI"s, "A"},
  };
  TemporaryFolder folder;
  const fs::path file = folder / "vyr_l.ini";
  WriteBytes(file, "[GUI]\r\nA=1\r\n");
  for (const NameCase& c : cases) {
    EXPECT_FALSE(WriteIniValue(file, c.section, c.key, "2")) << U(c.section) << " / " << U(c.key);
  }
  EXPECT_EQ(ReadBytes(file), "[GUI]\r\nA=1\r\n");
}

// Makes writes beyond `bytes` fail as on a full disk, for this process and this test only.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST(IniFile, AWriteThatCannotCompleteLeavesTheOldFileWhole) {
  TemporaryFolder folder;
  const fs::path file = folder / "vyr_l.ini";
  const std::string old = "[GUI]\r\nMainFrameMaximized=1\r\n[0401060]\r\nName=old\r\n";
  WriteBytes(file, old);
  {
    FileSizeLimit limit(old.size() + 10);
    EXPECT_FALSE(WriteIniValue(file, "0401060", "Name", std::string(4096, 'n')));
  }
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"vyr_l.ini"}) << "temporary file left behind";
  EXPECT_TRUE(WriteIniValue(file, "0401060", "Name", std::string(4096, 'n')));
}

TEST(IniFile, ReplacingKeepsTheFilePermissionsAndItsLink) {
  TemporaryFolder folder;
  const fs::path real = folder / "real.ini";
  WriteBytes(real, "[GUI]\nA=1\n");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(real, folder / "vyr_l.ini");

  ASSERT_TRUE(WriteIniValue(folder / "vyr_l.ini", "GUI", "A", "2"));
  EXPECT_TRUE(fs::is_symlink(folder / "vyr_l.ini"));
  EXPECT_EQ(ReadBytes(real), "[GUI]\nA=2\n");
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace

namespace {

// A settings file that cannot be used is reported once, with its reason, and reads as
// absent so that the defaults apply.
TEST(IniFile, AnUnusableSettingsFileIsReportedOnceWithItsReason) {
  TemporaryFolder folder;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* reason;  // UTF-8
  };
  const Case cases[] = {
      {"folder", [](const fs::path& file) { fs::create_directory(file); }, "это папка, а не файл"},
      {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0); },
       "это не обычный файл, а устройство, канал или сокет"},
      {"over 16 MiB",
       [](const fs::path& file) {
         WriteBytes(file, "[GUI]\nA=1\n");
         fs::resize_file(file, 16u * 1024u * 1024u + 1);
       },
       "файл слишком велик"},
  };
  std::vector<std::string> shown;
  SetMessageHook([&](std::string_view text, std::string_view) { shown.push_back(U(text)); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    const fs::path file = folder / (std::string(c.what) + ".ini");
    c.make(file);
    EXPECT_FALSE(ReadIniValue(file, "GUI", "A").has_value());
    EXPECT_FALSE(ReadIniValue(file, "GUI", "B").has_value());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Не удалось прочитать файл «" + file.string() + "»: " + c.reason +
                            ". Используются значения по умолчанию.");
  }
  shown.clear();
  EXPECT_FALSE(ReadIniValue(folder / "absent.ini", "GUI", "A").has_value());
  EXPECT_TRUE(shown.empty());  // a missing file is the usual first start
  SetMessageHook({});
}

}  // namespace
