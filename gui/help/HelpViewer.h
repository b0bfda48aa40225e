#pragma once
// Help: the built-in help window, and the context-help mode (Shift+F1), in which the next
// click anywhere in the program opens it.

#include <QString>


class QMainWindow;
class QWidget;

// Ends the context-help mode, then shows the built-in help (in Russian, compiled into
// the program), the one help of the program.
void ShowHelp(QWidget* parent);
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
