#pragma once
// The main window: one tab per payment form, the status bar and the commands.

#include <QMainWindow>

class QTabWidget;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(QWidget* parent = nullptr);

 private:
  QTabWidget* tabs_ = nullptr;
};
