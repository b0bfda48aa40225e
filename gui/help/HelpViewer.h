#pragma once
// Help: the built-in help window, and the context-help mode (Shift+F1), in which the next
// click anywhere in the program opens it.

#include <QString>


class QMainWindow;
class QWidget;

// Ends the context-help mode, then shows the built-in help (in Russian, compiled into
// the program), the one help of the program: its contents, or the page of that name
// ("journal" for journal.html).
void ShowHelp(QWidget* parent, const QString& page = QString());

// The page that tells about `widget`: the page of the nearest of it and its parents that has
// one, or none (the contents).
QString HelpPageOf(const QWidget* widget);
// Names the page of a pane or a dialog; a dialog's F1 then opens it (the window's keys do
// not reach a dialog).
void SetHelpPage(QWidget& widget, const char* page);
// The built-in help window while it is open (one at most, owned by no other window),
// otherwise nullptr.
QWidget* BuiltInHelpWindow();

// The status-bar text of the context-help mode (string 57346).
QString ContextHelpPrompt();

// Context-help mode on `frame`: the help pointer and the prompt in the frame's status bar
// until the next click anywhere in the program (which is swallowed and opens help) or
// Escape (which only ends the mode). Nothing happens while the mode is already on.
void BeginContextHelp(QMainWindow* frame);
bool InContextHelp();
void EndContextHelp();
