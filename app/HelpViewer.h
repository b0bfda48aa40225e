#pragma once
// Help: the help file opened with the desktop's handler, or the built-in help.

#include <filesystem>

class QMainWindow;
class QWidget;

const std::filesystem::path& HelpFilePath();
void SetHelpFilePath(std::filesystem::path path);

void ShowHelp(QWidget* parent);
void BeginContextHelp(QMainWindow* frame);
