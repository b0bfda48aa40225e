#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/DataPlaces.h"
#include "core/FileAccess.h"
#include "core/SupportLibrary.h"
#include "tests/common/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class DataPlacesTest : public ::testing::Test {
 protected:
  void TearDown() override { SetExecutableFolderForDataPlaces({}); }
  std::string Read(const fs::path& file) {
    std::error_code error;
    return ReadWholeFile(file, error).value_or("<none>");
  }

  TemporaryFolder folder_;
  ScopedEnvironment data_{"XDG_DATA_HOME", (folder_ / "data").string()};
};

TEST_F(DataPlacesTest, TheBuildsProgramFolderHoldsEverything) {
  fs::create_directories(folder_ / "build" / "vyr");
  SetExecutableFolderForDataPlaces(folder_ / "build" / "vyr");
  EXPECT_FALSE(IsInstalledLayout());
  EXPECT_EQ(ShippedDataFolder(), folder_ / "build" / "vyr");
  EXPECT_TRUE(PrepareUserDataFolder());
  EXPECT_FALSE(fs::exists(folder_ / "data" / "vyr")) << "nothing is written outside the program folder";
}

TEST_F(DataPlacesTest, AnInstalledProgramReadsShareAndWritesTheUsersDataFolder) {
  const fs::path prefix = folder_ / "usr";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "vyr" / "voc");
  ASSERT_FALSE(ReplaceFileContents(prefix / "share" / "vyr" / "voc" / "kbk.vc1", "shipped kbk"));
  ASSERT_FALSE(ReplaceFileContents(prefix / "share" / "vyr" / "voc" / "status.vc1", "shipped status"));
  SetExecutableFolderForDataPlaces(prefix / "bin");
  EXPECT_TRUE(IsInstalledLayout());
  EXPECT_EQ(ShippedDataFolder(), prefix / "share" / "vyr");
  EXPECT_EQ(UserDataFolder(), folder_ / "data" / "vyr");

  // The user's own copy stays; what is missing is copied.
  fs::create_directories(folder_ / "data" / "vyr" / "voc");
  ASSERT_FALSE(ReplaceFileContents(folder_ / "data" / "vyr" / "voc" / "kbk.vc1", "edited kbk"));
  EXPECT_TRUE(PrepareUserDataFolder());
  EXPECT_EQ(Read(folder_ / "data" / "vyr" / "voc" / "kbk.vc1"), "edited kbk");
  EXPECT_EQ(Read(folder_ / "data" / "vyr" / "voc" / "status.vc1"), "shipped status");
  EXPECT_TRUE(fs::is_directory(folder_ / "data" / "vyr" / "hist"));
}

TEST_F(DataPlacesTest, ABinFolderWithoutSharedDataIsNoInstallation) {
  fs::create_directories(folder_ / "opt" / "bin");
  SetExecutableFolderForDataPlaces(folder_ / "opt" / "bin");
  EXPECT_FALSE(IsInstalledLayout());
  EXPECT_EQ(ShippedDataFolder(), folder_ / "opt" / "bin");
}

TEST_F(DataPlacesTest, WithoutXdgDataHomeTheUsersFolderIsUnderHome) {
  ScopedEnvironment noData("XDG_DATA_HOME", std::nullopt);
  ScopedEnvironment home("HOME", (folder_ / "home").string());
  fs::create_directories(folder_ / "usr" / "bin");
  fs::create_directories(folder_ / "usr" / "share" / "vyr");
  SetExecutableFolderForDataPlaces(folder_ / "usr" / "bin");
  EXPECT_EQ(UserDataFolder(), folder_ / "home" / ".local" / "share" / "vyr");
}

// Without HOME and XDG_DATA_HOME, or with relative ones, the user's folder is under the home
// of the user's account, never under the folder a command happens to run in.
TEST_F(DataPlacesTest, WithoutHomeTheUsersFolderIsUnderTheAccountsHome) {
  const passwd* account = ::getpwuid(::geteuid());
  ASSERT_NE(account, nullptr);
  ASSERT_TRUE(fs::path(account->pw_dir).is_absolute());
  const fs::path expected = fs::path(account->pw_dir) / ".local" / "share" / "vyr";
  ScopedEnvironment noData("XDG_DATA_HOME", std::nullopt);
  {
    ScopedEnvironment noHome("HOME", std::nullopt);
    EXPECT_EQ(UserDataFolder(), expected);
  }
  ScopedEnvironment relativeData("XDG_DATA_HOME", "data");
  ScopedEnvironment relativeHome("HOME", "home");
  EXPECT_EQ(UserDataFolder(), expected);
}

}  // namespace

namespace {

// Every kind of file has its folder, in the build's program folder or, once an installed
// program has started (its program folder set to the user's data folder), under
// $XDG_DATA_HOME/vyr; the prefix is never written.
TEST(DataPlaces, EveryKindHasItsFolderWhereTheProgramWrites) {
  struct Case {
    DataKind kind;
    const char* name;
  };
  const Case cases[] = {{DataKind::History, "hist"},
                        {DataKind::BankDirectories, "banks"},
                        {DataKind::Journal, "journal"},
                        {DataKind::Groups, "groups"},
                        {DataKind::Gallery, "gallery"}};
  const fs::path program = GetProgramDirectory();
  TemporaryFolder folder;
  const ScopedEnvironment data("XDG_DATA_HOME", (folder / "data").string());
  const ScopedEnvironment home("VYR_HOME", std::nullopt);
  fs::create_directories(folder / "usr" / "bin");
  fs::create_directories(folder / "usr" / "share" / "vyr" / "voc");
  for (const bool installed : {false, true}) {
    SetExecutableFolderForDataPlaces(installed ? folder / "usr" / "bin" : folder / "build" / "vyr");
    ASSERT_EQ(IsInstalledLayout(), installed);
    ASSERT_TRUE(PrepareUserDataFolder());
    const fs::path root = installed ? UserDataFolder() : folder / "build" / "vyr";
    SetProgramDirectory(root);
    for (const Case& c : cases) EXPECT_EQ(DataFolderFor(c.kind), root / c.name) << c.name;
    EXPECT_EQ(VocabularyFolder(), root / "voc");
    EXPECT_EQ(GetHomeDirectory(), root);
    EXPECT_FALSE(CreateDataFolder(DataKind::History));
    EXPECT_TRUE(fs::is_directory(root / "hist"));
  }
  EXPECT_EQ(UserDataFolder(), folder / "data" / "vyr");
  std::vector<std::string> underPrefix;
  for (const auto& entry : fs::recursive_directory_iterator(folder / "usr")) underPrefix.push_back(entry.path().string());
  EXPECT_EQ(underPrefix.size(), 4u) << "bin, share, share/vyr and share/vyr/voc only";
  SetExecutableFolderForDataPlaces({});
  SetProgramDirectory(program);
}

}  // namespace
