#pragma once
// Services every layer uses: the program and home directories, the message hook
// (a message box in the window, stderr on the command line) and the memory report.

#include <filesystem>
#include <functional>
#include <string_view>

// Start and end of the library's use by the window program. StdLoad settles the program
// directory (unless it was set already) and reports whether it is known. The library holds
// nothing open between calls, so StdUnload has nothing to release; the message hook stays
// as the program set it.
bool StdLoad();
void StdUnload();

// Folder of the executable (from /proc/self/exe); set once at start by the program.
const std::filesystem::path& GetProgramDirectory();
void SetProgramDirectory(std::filesystem::path directory);

// Home directory: $VYR_HOME when set and not empty, otherwise the program directory
// (for an installed program the user's data folder, $XDG_DATA_HOME/vyr, set at start).
// It holds the settings file vyr_l.ini and voc/bnkseek.dbf.
std::filesystem::path GetHomeDirectory();
// Makes the home directory the process's current directory; false when it cannot.
bool GoToHomeDirectory();

// Shows a message with one OK button. Texts are Windows-1251.
using MessageHook = std::function<void(std::string_view text, std::string_view caption)>;
void SetMessageHook(MessageHook hook);  // an empty hook restores the default (stderr, UTF-8)
void ShowMessage(std::string_view text, std::string_view caption);

// "Недостаточно памяти" under the caption "Morvane Forms - Vocabularies".
void ReportMemoryShortage();
