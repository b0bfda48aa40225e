#pragma once
// «Файл → Загрузить справочник банков...»: the user picks a directory file, it is imported
// into the data folder for directories and becomes the directory in use.

class ActiveDocument;

void ImportBankDirectoryFromWindow(ActiveDocument& frame);

// What the status bar says of the directory in use when the window starts.
void ShowBankDirectoryInStatusBar(ActiveDocument& frame);
