// The widget tests run headless, with the home directory (and its bank directory) and the
// application profile in a temporary folder that is removed at the end.

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>

#include "tools/BankDirectoryWriter.h"
#include "core/Settings.h"
#include "tests/common/TempFolder.h"
#include "tests/gui/form/WidgetTestBanks.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TemporaryFolder folder;
  const std::filesystem::path home = folder / "home";
  std::filesystem::create_directories(home / "voc");
  ScopedEnvironment homeVariable("VYR_HOME", home.string());
  ScopedEnvironment configVariable("XDG_CONFIG_HOME", (folder / "config").string());
  const auto directory = BuildBankDirectory(WidgetTestBanks());
  if (!directory || !WriteBytes(home / "voc" / "bnkseek.dbf", *directory)) return 2;

  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
