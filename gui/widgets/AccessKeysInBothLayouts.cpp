#include "gui/widgets/AccessKeysInBothLayouts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

#include <optional>
#include <vector>

#include "core/KeyboardLayouts.h"

namespace {

// The access letter of a text with «&», as its key code (a capital's code point); 0 for none.
int AccessLetter(const QString& text) {
  const QKeySequence mnemonic = QKeySequence::mnemonic(text);
  return mnemonic.isEmpty() ? 0 : static_cast<int>(mnemonic[0].key());
}

// What one access letter reaches in a window.
struct AccessTarget {
  QMenuBar* bar = nullptr;
  QAction* menu = nullptr;
  QAbstractButton* button = nullptr;
  QLabel* caption = nullptr;
  QTabBar* tabs = nullptr;
  int tab = -1;

  QWidget* FocusWidget() const {
    if (button) return button;
    if (caption) return caption->buddy();
    if (tabs) return tabs;
    return bar;
  }
};

bool Reachable(const QWidget* widget, const QWidget* window) {
  return widget && widget->window() == window && widget->isVisible() && widget->isEnabled();
}

std::vector<AccessTarget> TargetsOf(QWidget* window, int letter) {
  std::vector<AccessTarget> targets;
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    if (!Reachable(bar, window)) continue;
    for (QAction* action : bar->actions())
      if (action->isVisible() && action->isEnabled() && AccessLetter(action->text()) == letter)
        targets.push_back({.bar = bar, .menu = action});
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (Reachable(button, window) && AccessLetter(button->text()) == letter) targets.push_back({.button = button});
  for (QLabel* caption : window->findChildren<QLabel*>())
    if (Reachable(caption, window) && Reachable(caption->buddy(), window) && AccessLetter(caption->text()) == letter)
      targets.push_back({.caption = caption});
  for (QTabBar* tabs : window->findChildren<QTabBar*>()) {
    if (!Reachable(tabs, window)) continue;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->isTabEnabled(i) && AccessLetter(tabs->tabText(i)) == letter) targets.push_back({.tabs = tabs, .tab = i});
  }
  return targets;
}

// As the letter's own shortcut does: the menu opens on its first command, the button is
// pressed, the caption's field takes the focus, the tab comes to the front.
void Activate(const AccessTarget& target) {
  if (target.bar) {
    target.bar->setActiveAction(target.menu);
    // Down, as a user presses it, marks the first command without opening a submenu.
    if (QMenu* menu = target.menu->menu(); menu && menu->isVisible()) {
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &down);
    }
  } else if (target.button) {
    if (target.button->focusPolicy() & Qt::TabFocus) target.button->setFocus(Qt::ShortcutFocusReason);
    target.button->animateClick();
  } else if (target.caption) {
    target.caption->buddy()->setFocus(Qt::ShortcutFocusReason);
  } else if (target.tabs) {
    target.tabs->setCurrentIndex(target.tab);
  }
}

// Several targets of one letter: as Qt does with an ambiguous access key, each press moves on
// to the next without pressing it (a menu is opened, as nothing else shows it).
void MoveAmong(const std::vector<AccessTarget>& targets, const QWidget* window) {
  std::size_t next = 0;
  const QWidget* focus = window->focusWidget();
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (targets[i].FocusWidget() == focus) next = (i + 1) % targets.size();
  const AccessTarget& target = targets[next];
  if (target.bar || target.tabs) Activate(target);
  else if (QWidget* widget = target.FocusWidget()) widget->setFocus(Qt::ShortcutFocusReason);
}

std::optional<int> OtherLayoutKey(int key) {
  if (key <= 0x20 || key > 0xFFFF) return std::nullopt;
  const auto other = SameKeyInOtherLayout(static_cast<char32_t>(key));
  if (!other) return std::nullopt;
  return static_cast<int>(*other);
}

bool TakesTypedText(const QObject* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// A menu or a menu bar matches the letters typed into it by their text: a letter of no
// command of it goes on as the letter of its key in the other layout, when that one is.
bool RetypeIntoMenu(QWidget* menu, const QKeyEvent& key) {
  const std::optional<int> other = OtherLayoutKey(key.key());
  if (!other) return false;
  bool ownLetter = false;
  bool otherLetter = false;
  for (QAction* action : menu->actions()) {
    if (!action->isVisible() || action->isSeparator()) continue;
    const int letter = AccessLetter(action->text());
    ownLetter = ownLetter || letter == key.key();
    otherLetter = otherLetter || letter == *other;
  }
  if (ownLetter || !otherLetter) return false;
  QKeyEvent retyped(QEvent::KeyPress, *other, key.modifiers(), QString(QChar(static_cast<char16_t>(*other))));
  QCoreApplication::sendEvent(menu, &retyped);
  return true;
}

}  // namespace

AccessKeysInBothLayouts::AccessKeysInBothLayouts(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("AccessKeysInBothLayouts"));
}

void AccessKeysInBothLayouts::InstallOn(QApplication& application) {
  if (application.findChild<AccessKeysInBothLayouts*>(QString(), Qt::FindDirectChildrenOnly)) return;
  application.installEventFilter(new AccessKeysInBothLayouts(&application));
}

bool AccessKeysInBothLayouts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  const bool alt = modifiers == Qt::AltModifier || modifiers == (Qt::AltModifier | Qt::ShiftModifier);

  if (auto* menu = qobject_cast<QMenu*>(watched); menu || qobject_cast<QMenuBar*>(watched)) {
    const bool typed = modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier || alt;
    return typed && RetypeIntoMenu(static_cast<QWidget*>(watched), *key);
  }
  if (!alt) return false;
  // The press reached a widget: no shortcut took it as typed (a bound Alt+letter never comes here).
  const std::optional<int> other = OtherLayoutKey(key->key());
  if (!other) return false;
  auto* receiver = qobject_cast<QWidget*>(watched);
  QWidget* window = receiver ? receiver->window() : QApplication::activeWindow();
  if (!window) return false;
  // As with the access letters themselves, Shift with them reaches nothing.
  const std::vector<AccessTarget> targets =
      modifiers == Qt::AltModifier ? TargetsOf(window, *other) : std::vector<AccessTarget>();
  if (targets.size() == 1) Activate(targets.front());
  else if (!targets.empty()) MoveAmong(targets, window);
  // An Alt+letter is a command key, never typed text.
  return !targets.empty() || TakesTypedText(receiver);
}
