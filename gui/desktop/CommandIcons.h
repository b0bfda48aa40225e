#pragma once
// Toolbar and program icons: the desktop theme's, or the ones the program ships
// (resources/icons, drawn by resources/icons/draw_icons.py), so that a button is never
// empty on a desktop without an icon theme.

#include <QIcon>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The theme's icon of that freedesktop.org name; the shipped one (16 and 32 pixels) when
// the theme has none; a null icon only for a name the program ships nothing for.
QIcon CommandIcon(std::string_view themeName);

// The icon names the program ships a picture for.
const std::vector<std::string_view>& ShippedCommandIconNames();

// The program's own icon (icon 131): 16, 32, 48 and 256 pixels.
QIcon ProgramIcon();

// The largest program icon's PNG bytes, for the desktop's icon folder.
std::optional<std::string> ProgramIconPicture();
