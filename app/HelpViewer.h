#pragma once
// Help: the help file opened with the desktop's handler, or the built-in help when there
// is no help file or nothing on the desktop can open it; and the context-help mode
// (Shift+F1), in which the next click anywhere in the program opens help.

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

class QMainWindow;
class QUrl;
class QWidget;

// The help file: the current directory at start and "vyr.chm"; empty when the current
// directory could not be read.
const std::filesystem::path& HelpFilePath();
void SetHelpFilePath(std::filesystem::path path);

// Opens a help file; true when the desktop took it. The program uses
// QDesktopServices::openUrl; tests put their own in.
using HelpOpener = std::function<bool(const QUrl& url)>;
void SetHelpOpener(HelpOpener opener);  // an empty opener restores the desktop's

// Whether the desktop names a program for files of this kind (xdg-mime); none when that
// cannot be asked.
std::optional<bool> DesktopHasViewerFor(const QString& file);

// Ends the context-help mode, then opens the help file, or shows the built-in help when
// the path is empty, the file is missing or the opener fails. A wait cursor is shown
// meanwhile.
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
