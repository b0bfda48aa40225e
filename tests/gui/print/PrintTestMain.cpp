// The print tests paint with Qt: a GUI application on the offscreen platform, and the
// home directory and application profile in a temporary folder.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "tests/common/TempFolder.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TemporaryFolder home;
  ::setenv("VYR_HOME", home.Path().c_str(), 1);
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
