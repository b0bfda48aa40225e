#pragma once
// Lock keys set on the X server itself, as pressing Caps Lock on the keyboard would.

// False when the program does not run on an X display.
bool SetX11CapsLock(bool on);
