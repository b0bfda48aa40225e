#include <gtest/gtest.h>

#include <filesystem>

#include "DataPlaces.h"
#include "FileAccess.h"
#include "TempFolder.h"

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

}  // namespace
