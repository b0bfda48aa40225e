#pragma once
// Toolbar and program icons: the desktop theme's, or the ones the program ships.

#include <QIcon>

#include <string_view>

QIcon CommandIcon(std::string_view themeName);
QIcon ProgramIcon();
