#pragma once
// Tests of the whole window program in one process: the application object's start on
// temporary folders, the messages it shows collected instead of shown, and its end.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/gui/AppTestFolders.h"
#include "gui/MainWindow.h"
#include "gui/Application.h"
#include "store/DocumentFile.h"
#include "core/SupportLibrary.h"
#include "tests/common/TestText.h"

class WindowProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App().UseDataPlaces(folders_.places);
    App().UseApplicationProfile(folders_.ProfileFile());
    SetMessageHook([this](std::string_view text, std::string_view) { messages_.push_back(U(text)); });
  }
  void TearDown() override { App().ExitInstance(); }

  static Application& App() { return *Application::Instance(); }

  // The program started with these command-line documents; its window on screen.
  MainWindow& Start(const QStringList& documents = {}) {
    EXPECT_TRUE(App().InitInstance(documents));
    MainWindow* frame = App().MainFrame();
    if (frame == nullptr) throw std::runtime_error("no main window after the start");
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    return *frame;
  }

  // A payment order with that number in the temporary folder.
  std::filesystem::path WriteOrder(const char* name, const char* number) {
    const std::filesystem::path file = folders_.folder / name;
    EXPECT_TRUE(SaveDocumentFile(file, "0401060", FieldMap{{"NDOC", number}, {"PLAT_NAME", W("ООО «Ромашка»")}},
                                 nullptr));
    return file;
  }

  AppTestFolders folders_;
  std::vector<std::string> messages_;
};
