#include "gui/widgets/StatusIndicators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "core/FileAccess.h"

namespace {

constexpr std::array<const char*, 3> kTexts = {"CAP", "NUM", "SCRL"};
// What a screen reader says for each, lit or blank.
constexpr std::array<const char*, 3> kKeyNames = {"Caps Lock", "Num Lock", "Scroll Lock"};
constexpr std::array<std::string_view, 3> kLedSuffixes = {"::capslock", "::numlock", "::scrolllock"};

}  // namespace

std::optional<bool> ReadLockLed(const std::filesystem::path& ledsFolder, LockKey key) {
  const std::string_view suffix = kLedSuffixes[static_cast<size_t>(key)];
  std::error_code error;
  std::optional<bool> lit;
  for (std::filesystem::directory_iterator it(ledsFolder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::error_code readError;
    const std::optional<std::string> brightness = ReadWholeFile(it->path() / "brightness", readError, 64);
    int value = 0;
    if (!brightness || std::sscanf(brightness->c_str(), "%d", &value) != 1) continue;
    lit = lit.value_or(false) || value > 0;
  }
  return lit;
}

StatusIndicators::StatusIndicators(QStatusBar* bar, std::filesystem::path ledsFolder)
    : QObject(bar), ledsFolder_(std::move(ledsFolder)), timer_(new QTimer(this)) {
  for (size_t i = 0; i < labels_.size(); ++i) {
    auto* label = new QLabel(bar);
    label->setObjectName(QString::fromLatin1(kTexts[i]));
    label->setAccessibleName(QString::fromLatin1(kKeyNames[i]));
    label->setAlignment(Qt::AlignCenter);
    // As wide as the text, so the bar does not jump when an indicator appears.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(kTexts[i])) + 8);
    bar->addPermanentWidget(label);
    labels_[i] = label;
  }
  // A lock key changes the LEDs a moment after it is pressed; a slow poll covers the
  // locks changed while another window had the keyboard.
  connect(timer_, &QTimer::timeout, this, &StatusIndicators::Refresh);
  timer_->start(1000);
  qApp->installEventFilter(this);
  Refresh();
}

void StatusIndicators::Refresh() {
  for (size_t i = 0; i < labels_.size(); ++i) {
    const auto key = static_cast<LockKey>(i);
    std::optional<bool> on = ReadX11Lock(key);
    if (!on) on = ReadLockLed(ledsFolder_, key);
    labels_[i]->setText(on.value_or(false) ? QString::fromLatin1(kTexts[i]) : QString());
    labels_[i]->setAccessibleDescription(on.value_or(false) ? QStringLiteral("включена") : QStringLiteral("выключена"));
  }
}

bool StatusIndicators::IsShown(LockKey key) const { return !labels_[static_cast<size_t>(key)]->text().isEmpty(); }

bool StatusIndicators::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
      QTimer::singleShot(50, this, &StatusIndicators::Refresh);
  }
  return QObject::eventFilter(watched, event);
}
