#pragma once
// The commands of the main window: menus, keys and toolbar built from the command table,
// and where each command goes (the active form's frame, the document, the application).

#include <QObject>

class CMainFrame;
class QAction;

class MainFrameCommands : public QObject {
  Q_OBJECT
 public:
  explicit MainFrameCommands(CMainFrame& frame);

  // The action of a command id, or none.
  QAction* Action(int commandId) const;
  // Enabled and checked states after the panes changed.
  void UpdateStates();

 private:
  CMainFrame& frame_;
};
