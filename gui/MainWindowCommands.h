#pragma once
// The commands of the main window: menus, keys and toolbar built from the command table,
// and where each command goes (the active form's frame, the document, the application).

#include <QObject>
#include <QPointer>

#include <map>

class MainWindow;
class QAction;
class QKeyEvent;
class QStatusBar;
class QToolBar;
struct CommandRow;

class MainWindowCommands : public QObject {
  Q_OBJECT
 public:
  explicit MainWindowCommands(MainWindow& frame);

  // The action of a command id, or none. Its object name is the id in decimal.
  QAction* Action(int commandId) const;
  // Toolbar 131.
  QToolBar* ToolBar() const;
  // Enabled and checked states after the panes changed.
  void UpdateStates();

 protected:
  // Lets the window's keys win over an edit's own binding of the same key (Ctrl+U is
  // "delete the line" in a line edit on X11; here it is Undo, as the menu says).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* CreateAction(const CommandRow& row);
  void BuildMenus();
  void BuildToolBar();
  void ConnectHandlers();
  void ShowIdlePromptWhenNoMessage();
  // Undo, cut, copy and paste go to the focused widget when it has that slot.
  static void SendToFocusedWidget(const char* slot);
  bool IsWindowKey(const QKeyEvent& key) const;

  MainWindow& frame_;
  std::map<int, QAction*> actions_;
  QPointer<QToolBar> toolBar_;
  QPointer<QStatusBar> statusBar_;
  // The window takes its forms down first when it is destroyed; the panes that it hides
  // afterwards must not reach the half-destroyed window.
  bool windowDestroyed_ = false;
};
