#pragma once
// Qt's own texts (standard buttons, file, printer and colour dialogs, the context menus of
// text fields) in Russian whatever LANG or LC_ALL says.

class QCoreApplication;

// Installs Qt's Russian translation of its base module from Qt's translations folder, then
// the few texts of Qt's dialogs that translation lacks, and makes Russian (Russia) the default
// locale, so that Qt's widgets write dates and numbers in the Russian form. Calling it again
// adds nothing. False when Qt's translation is not installed (the package
// qt6-translations-l10n): Qt's texts then stay English, the program's own are Russian anyway.
bool UseRussianQtTexts(QCoreApplication& app);
