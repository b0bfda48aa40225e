#include <gtest/gtest.h>

#include <QStatusBar>
#include <QTest>

#include "gui/widgets/StatusIndicators.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WaitFor.h"
#include "tests/gui/e2e/XLocks.h"

namespace {

// Caps Lock switched on the X server shows "CAP", switched off hides it, with no keyboard
// LEDs to read (the folder given holds none).
TEST(LockIndicatorsOnX, FollowTheServersCapsLock) {
  TemporaryFolder noLeds;
  QStatusBar bar;
  StatusIndicators indicators(&bar, noLeds.Path());
  ASSERT_TRUE(SetX11CapsLock(true));
  indicators.Refresh();
  EXPECT_TRUE(indicators.IsShown(LockKey::Caps));
  EXPECT_EQ(ReadX11Lock(LockKey::Caps), std::optional<bool>(true));
  ASSERT_TRUE(SetX11CapsLock(false));
  indicators.Refresh();
  EXPECT_FALSE(indicators.IsShown(LockKey::Caps));
  EXPECT_EQ(ReadX11Lock(LockKey::Caps), std::optional<bool>(false));
}

}  // namespace
