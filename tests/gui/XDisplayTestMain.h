#pragma once
// The start of a widget test program that runs on a real X display (ctest starts it under
// xvfb-run): never the offscreen platform, a fresh profile, Qt's own dialogs, and the
// window program's start as in main(). Each test sets the program folder afterwards.

#include <sys/stat.h>

#include <QApplication>
#include <QMessageBox>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "gui/Application.h"
#include "qt/QtText.h"
#include "core/SupportLibrary.h"
#include "tests/common/TempFolder.h"

inline constexpr int kSkippedOnX = 77;  // ctest's SKIP_RETURN_CODE for these programs

// `--skip REASON` (the build found no xvfb-run) and a missing display are skips. `prepare`
// runs first, while the process still has one thread and nothing of Qt has started.
inline int RunTestsOnXDisplay(int argc, char** argv, const std::function<void()>& prepare = {}) {
  if (argc == 3 && std::string_view(argv[1]) == "--skip") {
    std::cout << "Skipped: " << argv[2] << '\n';
    return kSkippedOnX;
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::cout << "Skipped: no X display (ctest runs this under xvfb-run)\n";
    return kSkippedOnX;
  }
  if (prepare) prepare();
  qputenv("QT_QPA_PLATFORM", "xcb");

  // A fresh profile: nothing of the user's settings, data or runtime folders.
  TemporaryFolder user;
  for (const char* name : {"config", "data", "cache", "runtime"}) std::filesystem::create_directories(user / name);
  ::chmod((user / "runtime").c_str(), 0700);
  ScopedEnvironment home("HOME", user.Path().string());
  ScopedEnvironment config("XDG_CONFIG_HOME", (user / "config").string());
  ScopedEnvironment data("XDG_DATA_HOME", (user / "data").string());
  ScopedEnvironment cache("XDG_CACHE_HOME", (user / "cache").string());
  ScopedEnvironment runtime("XDG_RUNTIME_DIR", (user / "runtime").string());
  // A bare X display: Qt's own file and printer dialogs, whatever desktop the run
  // started from would have put in their place.
  ScopedEnvironment theme("QT_QPA_PLATFORMTHEME", std::nullopt);
  ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", std::nullopt);
  ScopedEnvironment session("DESKTOP_SESSION", std::nullopt);

  Application app(argc, argv);
  SetMessageHook([](std::string_view text, std::string_view caption) {
    QMessageBox::warning(QApplication::activeWindow(), caption.empty() ? Application::AppName() : ToQString(caption),
                         ToQString(text));
  });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
