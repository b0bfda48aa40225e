// In a file of its own: the X headers define names that clash with Qt's.

#include "tests/gui/e2e/XLocks.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <X11/XKBlib.h>

bool SetX11CapsLock(bool on) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (display == nullptr) return false;
  if (!XkbLockModifiers(display, XkbUseCoreKbd, LockMask, on ? LockMask : 0)) return false;
  XSync(display, False);
  return true;
}
