#pragma once
// Modal dialogs in a keyboard-driven run. exec() does not return until somebody closes
// the dialog, so the reaction is armed before the key that opens it. Every modal
// widget that appears is either handed to the armed reaction (when it has the expected
// type) or closed at once and written down as unexpected, so a wrong or extra dialog
// fails the run instead of hanging it.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class ModalWatch {
 public:
  ModalWatch() {
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

  // The next modal dialog should be a T; `act` gets it once it is on screen and active.
  // Whatever `act` leaves open is closed afterwards and reported.
  template <typename T>
  void Expect(std::function<void(T*)> act, int timeoutMs = 10000) {
    expected_ = [act](QWidget* modal) {
      auto* dialog = qobject_cast<T*>(modal);
      if (dialog == nullptr) return false;
      act(dialog);
      return true;
    };
    expectedName_ = T::staticMetaObject.className();
    deadline_ = QDeadlineTimer(timeoutMs);
    handled_ = false;
  }

  // Waits until the armed dialog has been handled (or the time is up): true when it
  // appeared, was of the expected type and was closed.
  bool WaitHandled() {
    (void)QTest::qWaitFor([this] { return handled_ || !expected_; },
                          static_cast<int>(deadline_.remainingTime() + 100));
    if (!handled_ && expected_) {
      problems_ << QStringLiteral("no %1 appeared").arg(QLatin1String(expectedName_));
      expected_ = nullptr;
    }
    return handled_;
  }

  // What went wrong so far, for the failure message; cleared by reading.
  QString TakeProblems() {
    const QString text = problems_.join(QStringLiteral("; "));
    problems_.clear();
    return text;
  }

  // A person's window manager activates a window that is shown; under Xvfb without one
  // the test does it. Done when the application has taken the activation in, so that
  // the keys reach that window's focused widget (the X server may say "active" earlier).
  static bool Activate(QWidget* window) {
    if (QApplication::activeWindow() != window) window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
  }

 private:
  static QString Describe(QWidget* modal) {
    return QStringLiteral("%1 «%2»").arg(QLatin1String(modal->metaObject()->className()), modal->windowTitle());
  }

  void Poll() {
    if (busy_) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      if (expected_ && deadline_.hasExpired()) {
        problems_ << QStringLiteral("no %1 appeared in time").arg(QLatin1String(expectedName_));
        expected_ = nullptr;
      }
      return;
    }
    busy_ = true;
    const auto expected = std::move(expected_);
    expected_ = nullptr;
    if (expected && QTest::qWaitForWindowExposed(modal) && Activate(modal) && expected(modal)) {
      handled_ = true;
      if (modal->isVisible() && QApplication::activeModalWidget() == modal) {
        problems_ << Describe(modal) + QStringLiteral(" stayed open");
        Close(modal);
      }
    } else {
      problems_ << QStringLiteral("unexpected ") + Describe(modal);
      Close(modal);
    }
    busy_ = false;
  }

  static void Close(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }

  QTimer timer_;
  std::function<bool(QWidget*)> expected_;
  const char* expectedName_ = "";
  QDeadlineTimer deadline_;
  bool handled_ = false;
  bool busy_ = false;
  QStringList problems_;
};
