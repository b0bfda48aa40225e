// The X server's lock-key state, in a file of its own: the X headers define names such as
// KeyPress and None that would clash with Qt's elsewhere.

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <array>

#include "gui/widgets/StatusIndicators.h"

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#endif

std::optional<bool> ReadX11Lock(LockKey key) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (display == nullptr) return std::nullopt;
  static constexpr std::array<const char*, 3> kIndicatorNames = {"Caps Lock", "Num Lock", "Scroll Lock"};
  const Atom name = XInternAtom(display, kIndicatorNames[static_cast<size_t>(key)], True);
  if (name == None) return std::nullopt;
  Bool on = False;
  if (!XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr)) return std::nullopt;
  return on != False;
#else
  (void)key;
  return std::nullopt;
#endif
}
