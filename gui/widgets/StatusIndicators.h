#pragma once
// The lock-key indicators at the right of the status bar: "CAP", "NUM", "SCRL", each
// shown while its lock is on. On an X display the state is the X server's own (so it is
// right in remote and virtual sessions too); elsewhere it comes from the keyboard LEDs
// the kernel lists under /sys/class/leds, which Wayland compositors keep in step.

#include <QObject>

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

class QLabel;
class QStatusBar;
class QTimer;

enum class LockKey { Caps, Num, Scroll };

// Whether any keyboard LED of that lock is lit under `ledsFolder` (entries such as
// "input3::capslock" with a file "brightness"); none when no such LED exists.
std::optional<bool> ReadLockLed(const std::filesystem::path& ledsFolder, LockKey key);

// The X server's state of that lock on the keyboard in use; none when the program does
// not run on an X display or the server does not tell.
std::optional<bool> ReadX11Lock(LockKey key);

class StatusIndicators : public QObject {
  Q_OBJECT
 public:
  explicit StatusIndicators(QStatusBar* bar, std::filesystem::path ledsFolder = "/sys/class/leds");

  // Reads the LEDs again and shows or blanks each indicator.
  void Refresh();
  bool IsShown(LockKey key) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::filesystem::path ledsFolder_;
  std::array<QLabel*, 3> labels_{};
  QTimer* timer_ = nullptr;
};
