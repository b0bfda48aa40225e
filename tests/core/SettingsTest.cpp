#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/DataPlaces.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/SupportLibrary.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

TEST(ParseSettingInt, ReadsHexOnlyAfterALowerCaseXAndDecimalOtherwise) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"0x1A", 26},  {"0x1a", 26},     {"0x", 0},     {"1x5", 0},          {"0X1A", 0},   {"12abc", 12},
      {" 7", 7},     {"\t7", 7},       {"-3", -3},    {"+4", 4},           {"x", 0},      {"", 0},
      {"120", 120},  {"0x10", 16},     {"0xG", 0},    {"0x1Z", 1},         {"-", 0},      {"- 3", 0},
      {"0xFFFFFFFF", -1},              {"2147483647", 2147483647},         {"99999999999", 2147483647},
      {"-2147483648", -2147483647 - 1},                                    {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSettingInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseDecimalInt, KnowsNoHexForm) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"0x10", 0}, {"20", 20}, {" -42", -42}, {"+5", 5}, {"500px", 500}, {"", 0}, {"abc", 0}, {"0X1A", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDecimalInt(c.text), c.expected) << '"' << c.text << '"';
}

// Every test gets its own home directory and application profile in a temporary folder.
class SettingsTest : public testing::Test {
 protected:
  fs::path ProfilePath() const { return folder_ / "config" / "vyr" / "vyr_l.ini"; }
  fs::path SettingsPath() const { return folder_ / "vyr_l.ini"; }

  TemporaryFolder folder_;
  ScopedEnvironment home_{"VYR_HOME", folder_.Path().string()};
  ApplicationProfile profile_{ProfilePath()};
};

TEST_F(SettingsTest, WhatOneRunWritesTheNextReadsBack) {
  struct Case {
    std::string key, value, expected;
  };
  const std::string longValue(250, 'z');
  const std::vector<Case> cases = {
      {"MainWndPosLeft", "20", "20"},
      {"ActiveFormPane", "", ""},
      {W("Ключ"), W("Значение с пробелом"), W("Значение с пробелом")},
      {"Path", "C:\\new\\dir", "C:\\new\\dir"},
      {"Name", W("ООО \"Ромашка\"\r\nфилиал"), W("ООО \"Ромашка\"\r\nфилиал")},
      {"Long", longValue, longValue.substr(0, 199)},
      {"Exactly199", std::string(199, 'y'), std::string(199, 'y')},
  };
  for (const Case& c : cases) ASSERT_TRUE(SettingsFile(SettingsPath(), "GUI").Write(c.key, c.value)) << U(c.key);
  for (const Case& c : cases) {
    SettingsFile nextRun(SettingsPath(), "gui");
    EXPECT_EQ(nextRun.Get(c.key, "default"), c.expected) << U(c.key);
  }
}

TEST_F(SettingsTest, AbsentFileSectionOrKeyGivesTheDefaultButAnEmptyValueDoesNot) {
  EXPECT_EQ(SettingsFile(SettingsPath(), "GUI").Get("ActiveFormPane", "none"), "none") << "no file";
  WriteBytes(SettingsPath(), "[Voc_Wnd]\r\nWidth_A=1\r\n");
  EXPECT_EQ(SettingsFile(SettingsPath(), "GUI").Get("Width_A", "none"), "none") << "no section";
  WriteBytes(SettingsPath(), "[GUI]\r\nMainWndPosLeft=5\r\n");
  EXPECT_EQ(SettingsFile(SettingsPath(), "GUI").Get("ActiveFormPane", "none"), "none") << "no key";
  WriteBytes(SettingsPath(), "[GUI]\r\nActiveFormPane=\r\n");
  EXPECT_EQ(SettingsFile(SettingsPath(), "GUI").Get("ActiveFormPane", "none"), "") << "empty value";
}

TEST_F(SettingsTest, AnEntryHoldsTheStoredValueAndWritesAtOnceWhenAssigned) {
  WriteBytes(SettingsPath(), "[GUI]\r\nActiveFormPane=0401060\r\n");
  SettingsFile file(SettingsPath(), "GUI");
  SettingsEntry entry = file.Entry("ActiveFormPane");
  EXPECT_EQ(entry.Value(), "0401060");
  entry = "0401061";
  EXPECT_EQ(entry.Value(), "0401061");
  EXPECT_EQ(SettingsFile(SettingsPath(), "GUI").Get("ActiveFormPane", ""), "0401061");
}

TEST_F(SettingsTest, AnInjectedSectionInAValueCreatesNoKey) {
  const std::string attack = "x\r\n[GUI]\r\nMainFrameMaximized=1";
  SettingsFile(SettingsPath(), "Voc_Wnd").Entry("Width_A") = attack;
  EXPECT_EQ(SettingsFile(SettingsPath(), "Voc_Wnd").Get("Width_A", ""), attack);
  EXPECT_EQ(SettingsFile(SettingsPath(), "GUI").Get("MainFrameMaximized", "absent"), "absent");
}

TEST_F(SettingsTest, TheSettingsFileLivesInTheHomeDirectory) {
  struct Case {
    fs::path home, expected;
  };
  const Case cases[] = {
      {"/srv/vyr", "/srv/vyr/vyr_l.ini"},
      {"/srv/vyr/", "/srv/vyr/vyr_l.ini"},
      {"", "vyr_l.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsFilePathIn(c.home), c.expected) << c.home;
  EXPECT_EQ(SettingsFilePath(DataPlaces("/opt/vyr")), SettingsPath()) << "VYR_HOME names the home folder";
}

TEST_F(SettingsTest, TheBareFileNameIsTheApplicationProfile) {
  SettingsFile(fs::path(kSettingsFileName), "GUI", &profile_).Write("MainFrameMaximized", "1");
  EXPECT_EQ(profile_.ReadString("GUI", "MainFrameMaximized"), "1");
  EXPECT_FALSE(fs::exists(SettingsPath()));
  EXPECT_FALSE(fs::exists(kSettingsFileName)) << "written to the current directory";
}

TEST(ApplicationProfilePath, FollowsTheXdgConfigurationFolder) {
  struct Case {
    std::optional<std::string> xdg;
    fs::path expected;
  };
  const Case cases[] = {
      {"/etc/xdg-test", "/etc/xdg-test/vyr/vyr_l.ini"},
      {std::nullopt, "/home/tester/.config/vyr/vyr_l.ini"},
      {"", "/home/tester/.config/vyr/vyr_l.ini"},
      {"relative/config", "/home/tester/.config/vyr/vyr_l.ini"},
  };
  ScopedEnvironment home("HOME", "/home/tester");
  for (const Case& c : cases) {
    ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(ApplicationProfile::DefaultPath(), c.expected) << c.xdg.value_or("(unset)");
  }
}

TEST_F(SettingsTest, TheProfileCreatesItsFolderAndReadsPlainDecimals) {
  ASSERT_FALSE(fs::exists(ProfilePath().parent_path()));
  ASSERT_TRUE(profile_.WriteInt("0401060", "StartNo", -5));
  EXPECT_EQ(ReadIniValue(ProfilePath(), "0401060", "StartNo"), "-5");
  EXPECT_EQ(profile_.ReadInt("0401060", "startno", 7), -5);

  struct Case {
    const char* stored;  // nullptr: key absent
    int expected;
  };
  const Case cases[] = {{nullptr, 7}, {"", 7}, {"0x10", 0}, {" 42", 42}, {"abc", 0}, {"3 days", 3}};
  for (const Case& c : cases) {
    if (c.stored) {
      ASSERT_TRUE(profile_.WriteString("0401061", "Days", c.stored));
    }
    const int value = profile_.ReadInt(c.stored ? "0401061" : "040106X", "Days", 7);
    EXPECT_EQ(value, c.expected) << (c.stored ? c.stored : "(absent)");
  }
  EXPECT_EQ(profile_.ReadString("0401061", "Missing"), "");
  EXPECT_EQ(profile_.ReadString("0401061", "Missing", W("по умолчанию")), W("по умолчанию"));
}

class FakeColumnList : public ColumnList {
 public:
  struct Column {
    std::string caption;
    int width;
  };
  explicit FakeColumnList(std::vector<Column> columns) : columns_(std::move(columns)) {}
  int ColumnCount() const override { return static_cast<int>(columns_.size()); }
  std::string ColumnCaption(int column) const override { return columns_.at(column).caption; }
  int ColumnWidth(int column) const override { return columns_.at(column).width; }
  void SetColumnWidth(int column, int width) override { columns_.at(column).width = width; }

 private:
  std::vector<Column> columns_;
};

TEST_F(SettingsTest, ColumnsWithoutStoredWidthsGetTheDefaultEvenWhenCreatedWider) {
  FakeColumnList list({{W("Значение"), 300}, {W("Комментарий"), 50}});
  EXPECT_TRUE(ListColumnWidths(&list, "Voc_Wnd", SettingsPath()).LoadWidths());
  EXPECT_EQ(list.ColumnWidth(0), 120);
  EXPECT_EQ(list.ColumnWidth(1), 120);
}

TEST_F(SettingsTest, SavedColumnWidthsComeBackInTheNextRun) {
  FakeColumnList closing({{W("Значение"), 210}, {W("Комментарий"), 95}});
  EXPECT_TRUE(ListColumnWidths(&closing, "Voc_Wnd", SettingsPath()).SaveWidths());
  EXPECT_EQ(ReadIniValue(SettingsPath(), "Voc_Wnd", W("Width_Значение")), "210");

  FakeColumnList opening({{W("Значение"), 10}, {W("Комментарий"), 10}, {"New", 10}});
  ListColumnWidths(&opening, "Voc_Wnd", SettingsPath()).LoadWidths();
  EXPECT_EQ(opening.ColumnWidth(0), 210);
  EXPECT_EQ(opening.ColumnWidth(1), 95);
  EXPECT_EQ(opening.ColumnWidth(2), 120);
}

TEST_F(SettingsTest, ColumnWidthsAreReadWithTheHexRule) {
  WriteBytes(SettingsPath(), "[Voc_Wnd]\r\nWidth_A=0x64\r\nWidth_B=0X64\r\n");
  FakeColumnList list({{"A", 1}, {"B", 1}});
  ListColumnWidths(&list, "Voc_Wnd", SettingsPath()).LoadWidths();
  EXPECT_EQ(list.ColumnWidth(0), 100);
  EXPECT_EQ(list.ColumnWidth(1), 0);
}

TEST_F(SettingsTest, ColumnWidthsWithoutAPathLiveInTheApplicationProfile) {
  FakeColumnList list({{"A", 42}});
  EXPECT_TRUE(ListColumnWidths(&list, "Voc_Wnd", {}, &profile_).SaveWidths());
  EXPECT_EQ(profile_.ReadInt("Voc_Wnd", "Width_A", 0), 42);
  EXPECT_FALSE(fs::exists(SettingsPath()));
}

TEST_F(SettingsTest, WithoutAListNothingIsDone) {
  EXPECT_TRUE(ListColumnWidths(nullptr, "Voc_Wnd", SettingsPath()).LoadWidths());
  EXPECT_TRUE(ListColumnWidths(nullptr, "Voc_Wnd", SettingsPath()).SaveWidths());
  EXPECT_FALSE(fs::exists(SettingsPath()));
}

TEST_F(SettingsTest, AWidthThatCannotBeStoredIsReportedAsFailed) {
  FakeColumnList list({{"A=B", 42}});  // "=" cannot be part of a key
  EXPECT_FALSE(ListColumnWidths(&list, "Voc_Wnd", SettingsPath()).SaveWidths());
}

}  // namespace
