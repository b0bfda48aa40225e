#pragma once
// The search lines of the panes. Qt finds the picture of a line's clear button in the icon
// theme by probing every folder of the theme, several times over, when the button is
// turned on; the lines of panes still hidden at the window's start get it when first shown.

class QLineEdit;

// Turns on the line's clear button now when the line is visible, otherwise when it is first shown.
void EnableClearButtonWhenShown(QLineEdit& line);
