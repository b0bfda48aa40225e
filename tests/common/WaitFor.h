#pragma once
// Waiting in widget tests. The QTRY_ macros report to QTest, which a GoogleTest run does
// not see: a condition that never comes true would pass silently. This one answers.

#include <QTest>

#include <functional>

inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 2000) {
  return QTest::qWaitFor(condition, milliseconds);
}
