#pragma once
// Services every layer uses: the message hook (a message box in the window, stderr on
// the command line) and the memory report. The program's folders are DataPlaces.

#include <functional>
#include <string_view>

// Shows a message with one OK button. Texts are Windows-1251.
using MessageHook = std::function<void(std::string_view text, std::string_view caption)>;
void SetMessageHook(MessageHook hook);  // an empty hook restores the default (stderr, UTF-8)
void ShowMessage(std::string_view text, std::string_view caption);

// "Недостаточно памяти" under the caption "Morvane Forms - Vocabularies".
void ReportMemoryShortage();
