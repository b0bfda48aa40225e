#pragma once
// The lock-key indicators at the right of the status bar: "CAP", "NUM", "SCRL", each
// shown while its lock is on. The state comes from the keyboard LEDs the kernel lists
// under /sys/class/leds, which the X server and Wayland compositors keep in step.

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
