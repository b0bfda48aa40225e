#pragma once
// A temporary application profile and home folder, and a clock set to a chosen local
// day, so that the form logic never reads the user's own settings or today's date.

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "core/Clock.h"
#include "tests/common/LocalNoon.h"
#include "core/Settings.h"
#include "tests/common/TempFolder.h"


class FormLogicTest : public ::testing::Test {
 protected:
  FormLogicTest()
      : home_("VYR_HOME", folder_.Path().string()), profile_(folder_ / "config" / "vyr_l.ini") {
    SetToday(15, 8, 2003);
  }
  ~FormLogicTest() override { SetCurrentTimeForTesting(std::nullopt); }

  void SetToday(int day, int month, int year) { SetCurrentTimeForTesting(LocalNoon(day, month, year)); }

  TemporaryFolder folder_;
  ScopedEnvironment home_;
  ApplicationProfile profile_;
};
