// The office window tests run headless, with the settings in a temporary folder; every test
// gives its window folders of its own besides.

#include <gtest/gtest.h>

#include <QApplication>

#include "core/Settings.h"
#include "tests/common/TempFolder.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TemporaryFolder folder;
  ScopedEnvironment configVariable("XDG_CONFIG_HOME", (folder / "config").string());

  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
