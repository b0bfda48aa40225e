#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/SupportLibrary.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

// Restores the process-wide state these tests change: program directory, current
// directory, VYR_HOME and the message hook.
class SupportLibraryTest : public testing::Test {
 protected:
  void TearDown() override {
    SetProgramDirectory(programDirectory_);
    SetMessageHook({});
    fs::current_path(currentDirectory_);
  }

  const fs::path programDirectory_ = GetProgramDirectory();
  const fs::path currentDirectory_ = fs::current_path();
  TemporaryFolder folder_;
};

TEST_F(SupportLibraryTest, TheProgramDirectoryIsTheFolderOfTheRunningExecutable) {
  EXPECT_TRUE(programDirectory_.is_absolute()) << programDirectory_;
  bool holdsThisExecutable = false;
  for (const auto& entry : fs::directory_iterator(programDirectory_))
    holdsThisExecutable = holdsThisExecutable || fs::equivalent(entry.path(), "/proc/self/exe");
  EXPECT_TRUE(holdsThisExecutable) << programDirectory_;
}

TEST_F(SupportLibraryTest, TheHomeDirectoryIsVyrHomeWhenSetAndTheProgramDirectoryOtherwise) {
  SetProgramDirectory("/opt/vyr");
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
    EXPECT_EQ(GetHomeDirectory(), c.expected) << c.vyrHome.value_or("(unset)");
  }
}

TEST_F(SupportLibraryTest, GoingHomeChangesTheCurrentDirectoryOnlyWhenItExists) {
  {
    ScopedEnvironment home("VYR_HOME", folder_.Path().string());
    EXPECT_TRUE(GoToHomeDirectory());
    EXPECT_TRUE(fs::equivalent(fs::current_path(), folder_.Path()));
  }
  const fs::path before = fs::current_path();
  ScopedEnvironment home("VYR_HOME", (folder_ / "missing").string());
  EXPECT_FALSE(GoToHomeDirectory());
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(SupportLibraryTest, MessagesGoToTheInstalledHook) {
  std::vector<std::pair<std::string, std::string>> shown;
  SetMessageHook([&](std::string_view text, std::string_view caption) { shown.emplace_back(text, caption); });
  ShowMessage(W("Документ заполнен правильно"), W("Платежные документы"));
  ReportMemoryShortage();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(U(shown[0].first), "Документ заполнен правильно");
  EXPECT_EQ(U(shown[0].second), "Платежные документы");
  EXPECT_EQ(U(shown[1].first), "Недостаточно памяти");
  EXPECT_EQ(U(shown[1].second), "Morvane Forms - Vocabularies");
}

TEST_F(SupportLibraryTest, WithoutAHookMessagesArePrintedInUtf8) {
  SetMessageHook([](std::string_view, std::string_view) {});
  SetMessageHook({});
  testing::internal::CaptureStderr();
  ReportMemoryShortage();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Morvane Forms - Vocabularies: Недостаточно памяти\n");
}

}  // namespace
