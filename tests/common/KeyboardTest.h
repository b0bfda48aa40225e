#pragma once
// Dialogs driven from the keyboard in widget tests: the window on screen and holding the
// keyboard, as the user finds it, and the two keys that end a dialog.

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QWidget>

// Use as ASSERT_NO_FATAL_FAILURE(ShowActive(window)).
inline void ShowActive(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Enter presses the default button; Escape cancels.
struct DialogEndingKey {
  const char* name;
  Qt::Key key;
  int result;
};
inline constexpr DialogEndingKey kDialogEndingKeys[] = {{"Enter", Qt::Key_Return, QDialog::Accepted},
                                                        {"Escape", Qt::Key_Escape, QDialog::Rejected}};
