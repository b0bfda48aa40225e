#include "CMainFrame.h"

#include <QStatusBar>
#include <QTabWidget>

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), tabs_(new QTabWidget(this)) {
  setWindowTitle(QStringLiteral("Ky Платежные документы Zozid"));
  setCentralWidget(tabs_);
  statusBar();
  resize(800, 600);
}
