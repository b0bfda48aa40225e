#include "CAboutDlg.h"

void ShowAboutDialog(QWidget*) {}
