#pragma once
// "О Программе": the program icon, its name and version, OK.

class QWidget;

void ShowAboutDialog(QWidget* parent);
