#pragma once
// Qt's own file dialog in Russian under any locale. Qt's file list writes sizes and times by
// the locale of the environment ("4.88 KiB", "3 Jan 2027 02:08"), not by the program's default
// locale, so every file dialog of the program shows them through a list of its own.

class QApplication;
class QFileDialog;

// Every dialog from now on is Qt's own (never the desktop's, which speaks the desktop's
// language), and every file dialog, the program's and those Qt opens itself (the printer
// dialog's file choice), lists sizes and times in the Russian form: «4,9 КБ», «02.01.2027 14:05».
void UseRussianFileDialogs(QApplication& app);

// The same for one dialog, before it is shown (UseRussianFileDialogs does it for each).
void ShowFileListInRussian(QFileDialog& dialog);
