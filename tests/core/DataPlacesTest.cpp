#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/DataPlaces.h"
#include "core/FileAccess.h"
#include "tests/common/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class DataPlacesTest : public ::testing::Test {
 protected:
  std::string Read(const fs::path& file) {
    std::error_code error;
    return ReadWholeFile(file, error).value_or("<none>");
  }

  TemporaryFolder folder_;
  ScopedEnvironment data_{"XDG_DATA_HOME", (folder_ / "data").string()};
  ScopedEnvironment home_{"VYR_HOME", std::nullopt};
};

TEST_F(DataPlacesTest, TheBuildsProgramFolderHoldsEverything) {
  fs::create_directories(folder_ / "build" / "vyr");
  const DataPlaces places = DataPlaces::AtStart(folder_ / "build" / "vyr");
  EXPECT_FALSE(places.IsInstalledLayout());
  EXPECT_EQ(places.ProgramFolder(), folder_ / "build" / "vyr");
  EXPECT_EQ(places.ShippedDataFolder(), folder_ / "build" / "vyr");
  EXPECT_TRUE(places.PrepareUserDataFolder());
  EXPECT_FALSE(fs::exists(folder_ / "data" / "vyr")) << "nothing is written outside the program folder";
}

TEST_F(DataPlacesTest, AnInstalledProgramReadsShareAndWritesTheUsersDataFolder) {
  const fs::path prefix = folder_ / "usr";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "vyr" / "voc");
  ASSERT_FALSE(ReplaceFileContents(prefix / "share" / "vyr" / "voc" / "kbk.vc1", "shipped kbk"));
  ASSERT_FALSE(ReplaceFileContents(prefix / "share" / "vyr" / "voc" / "status.vc1", "shipped status"));
  // The user's own copy stays; what is missing is copied at the start.
  fs::create_directories(folder_ / "data" / "vyr" / "voc");
  ASSERT_FALSE(ReplaceFileContents(folder_ / "data" / "vyr" / "voc" / "kbk.vc1", "edited kbk"));

  const DataPlaces places = DataPlaces::AtStart(prefix / "bin");
  EXPECT_TRUE(places.IsInstalledLayout());
  EXPECT_EQ(places.ShippedDataFolder(), prefix / "share" / "vyr");
  EXPECT_EQ(places.ProgramFolder(), folder_ / "data" / "vyr");
  EXPECT_EQ(places.HomeFolder(), folder_ / "data" / "vyr");
  EXPECT_EQ(Read(folder_ / "data" / "vyr" / "voc" / "kbk.vc1"), "edited kbk");
  EXPECT_EQ(Read(folder_ / "data" / "vyr" / "voc" / "status.vc1"), "shipped status");
  EXPECT_TRUE(fs::is_directory(folder_ / "data" / "vyr" / "hist"));

  // Prepared again, nothing of the user's is replaced.
  ASSERT_FALSE(ReplaceFileContents(folder_ / "data" / "vyr" / "voc" / "status.vc1", "edited status"));
  EXPECT_TRUE(places.PrepareUserDataFolder());
  EXPECT_EQ(Read(folder_ / "data" / "vyr" / "voc" / "status.vc1"), "edited status");
}

TEST_F(DataPlacesTest, ABinFolderWithoutSharedDataIsNoInstallation) {
  fs::create_directories(folder_ / "opt" / "bin");
  const DataPlaces places = DataPlaces::AtStart(folder_ / "opt" / "bin");
  EXPECT_FALSE(places.IsInstalledLayout());
  EXPECT_EQ(places.ShippedDataFolder(), folder_ / "opt" / "bin");
  EXPECT_EQ(places.ProgramFolder(), folder_ / "opt" / "bin");
}

TEST_F(DataPlacesTest, WithoutXdgDataHomeTheUsersFolderIsUnderHome) {
  ScopedEnvironment noData("XDG_DATA_HOME", std::nullopt);
  ScopedEnvironment home("HOME", (folder_ / "home").string());
  fs::create_directories(folder_ / "usr" / "bin");
  fs::create_directories(folder_ / "usr" / "share" / "vyr");
  EXPECT_EQ(UserDataFolder(), folder_ / "home" / ".local" / "share" / "vyr");
  EXPECT_EQ(DataPlaces::AtStart(folder_ / "usr" / "bin").ProgramFolder(),
            folder_ / "home" / ".local" / "share" / "vyr");
}

TEST_F(DataPlacesTest, TheRunningProgramsFolderIsTheFolderOfItsExecutable) {
  const DataPlaces places = DataPlaces::OfRunningProgram();
  const fs::path program = places.ProgramFolder();
  EXPECT_TRUE(program.is_absolute()) << program;
  bool holdsThisExecutable = false;
  for (const auto& entry : fs::directory_iterator(program))
    holdsThisExecutable = holdsThisExecutable || fs::equivalent(entry.path(), "/proc/self/exe");
  EXPECT_TRUE(holdsThisExecutable) << program;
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

TEST_F(DataPlacesTest, TheHomeFolderIsVyrHomeWhenSetAndTheProgramFolderOtherwise) {
  struct Case {
    std::optional<std::string> vyrHome;
    fs::path expected;
  };
  const Case cases[] = {
      {std::nullopt, "/opt/vyr"},
      {"", "/opt/vyr"},
      {"/srv/accounts", "/srv/accounts"},
      {"/srv/accounts/", "/srv/accounts/"},
  };
  for (const Case& c : cases) {
    ScopedEnvironment home("VYR_HOME", c.vyrHome);
    const DataPlaces places("/opt/vyr");
    EXPECT_EQ(places.HomeFolder(), c.expected) << c.vyrHome.value_or("(unset)");
    EXPECT_EQ(places.ProgramFolder(), "/opt/vyr") << "the files are still written to the program folder";
  }
  // The places are settled when made: a later change of the variable moves nothing.
  const DataPlaces places("/opt/vyr");
  ScopedEnvironment later("VYR_HOME", "/srv/elsewhere");
  EXPECT_EQ(places.HomeFolder(), "/opt/vyr");
}

TEST_F(DataPlacesTest, GoingHomeChangesTheCurrentDirectoryOnlyWhenItExists) {
  const fs::path current = fs::current_path();
  {
    ScopedEnvironment home("VYR_HOME", folder_.Path().string());
    EXPECT_TRUE(DataPlaces("/opt/vyr").GoToHomeFolder());
    EXPECT_TRUE(fs::equivalent(fs::current_path(), folder_.Path()));
  }
  const fs::path before = fs::current_path();
  ScopedEnvironment home("VYR_HOME", (folder_ / "missing").string());
  EXPECT_FALSE(DataPlaces("/opt/vyr").GoToHomeFolder());
  EXPECT_EQ(fs::current_path(), before);
  fs::current_path(current);
}

// Every kind of file has its folder, in the build's program folder or, for an installed
// program, under $XDG_DATA_HOME/vyr; the prefix is never written.
TEST_F(DataPlacesTest, EveryKindHasItsFolderWhereTheProgramWrites) {
  struct Case {
    DataKind kind;
    const char* name;
  };
  const Case cases[] = {{DataKind::History, "hist"},
                        {DataKind::BankDirectories, "banks"},
                        {DataKind::Journal, "journal"},
                        {DataKind::Groups, "groups"},
                        {DataKind::Gallery, "gallery"}};
  fs::create_directories(folder_ / "usr" / "bin");
  fs::create_directories(folder_ / "usr" / "share" / "vyr" / "voc");
  for (const bool installed : {false, true}) {
    const DataPlaces places = DataPlaces::AtStart(installed ? folder_ / "usr" / "bin" : folder_ / "build" / "vyr");
    ASSERT_EQ(places.IsInstalledLayout(), installed);
    const fs::path root = installed ? folder_ / "data" / "vyr" : folder_ / "build" / "vyr";
    for (const Case& c : cases) EXPECT_EQ(places.FolderFor(c.kind), root / c.name) << c.name;
    EXPECT_EQ(places.VocabularyFolder(), root / "voc");
    EXPECT_EQ(places.HomeFolder(), root);
    EXPECT_FALSE(places.CreateFolder(DataKind::History));
    EXPECT_TRUE(fs::is_directory(root / "hist"));
  }
  std::vector<std::string> underPrefix;
  for (const auto& entry : fs::recursive_directory_iterator(folder_ / "usr"))
    underPrefix.push_back(entry.path().string());
  EXPECT_EQ(underPrefix.size(), 4u) << "bin, share, share/vyr and share/vyr/voc only";
}

TEST_F(DataPlacesTest, AFolderThatCannotBeMadeIsReported) {
  fs::create_directories(folder_ / "program");
  ASSERT_FALSE(ReplaceFileContents(folder_ / "program" / "hist", "not a folder"));
  const DataPlaces places(folder_ / "program");
  EXPECT_TRUE(places.CreateFolder(DataKind::History));
  EXPECT_FALSE(places.CreateFolder(DataKind::Journal));
}

}  // namespace
