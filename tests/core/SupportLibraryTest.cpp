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

// Restores the message hook these tests change.
class SupportLibraryTest : public testing::Test {
 protected:
  void TearDown() override { SetMessageHook({}); }
};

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
