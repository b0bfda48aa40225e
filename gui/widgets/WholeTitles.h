#pragma once
// A dialog at least as wide as its title, so that the window manager does not cut it
// («Корректно… заполнения»): every dialog and message box the program shows, while the
// owner lives, opens wide enough for its title, the title bar's buttons beside it.

#include <QString>

class QFont;
class QObject;

// The width a title bar needs for `title` in the window's font (bold, as title bars draw
// it), with room for the window's icon and buttons.
int TitleBarWidth(const QString& title, const QFont& font);

// Widens every dialog shown from now on to its TitleBarWidth (message boxes too), as long
// as `owner` lives.
void KeepDialogTitlesWhole(QObject* owner);
