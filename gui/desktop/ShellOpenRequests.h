#pragma once
// Documents opened from the desktop while the program runs go to the running window
// instead of a second one, so that two windows never share the settings file and the
// document numbering. The running window listens on a local socket private to the user
// and named after the user and the settings file; a later start with a document sends
// it the file's absolute path and ends.
//
// A request is one frame: the path's length as 4 bytes, most significant first, then the
// path in UTF-8. The receiver answers one byte when it takes the request and otherwise
// drops the connection. Only an absolute path of an existing regular file is taken.

#include <QObject>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class ActiveDocument;
class QSocketNotifier;
class QTimer;

// Longest path a request may carry, in bytes.
inline constexpr int kMaxShellOpenPath = 4096;
// How long a start waits for a running window to answer.
inline constexpr int kShellOpenTimeoutMs = 1000;
// A connection that has not sent its whole frame this long after it was taken is closed.
inline constexpr int kShellOpenIdleMs = 1000;
// Connections the window holds at once; past them the oldest is closed for the new one.
inline constexpr std::size_t kMaxShellOpenConnections = 16;

// The socket of the windows that use `settingsFile`: in $XDG_RUNTIME_DIR when there is one,
// otherwise in the folder vyr-<user id> of the temporary folder, made for the user with mode
// 0700 and used only while it is a folder of the user's that nobody else may enter; the name
// holds the user id and a hash of the file's path. Empty, with `problem` said for the user,
// when that folder is not the user's own.
QString ShellOpenServerName(const std::filesystem::path& settingsFile, QString* problem = nullptr);

// Hands `file` (an absolute path) to the window listening at `serverName`. True when it took
// it; false when none answered in time or it refused.
bool SendShellOpenRequest(const QString& serverName, const std::filesystem::path& file,
                          int timeoutMs = kShellOpenTimeoutMs);

// The receiving side: every request it takes goes to the handler, after the answer is sent.
class ShellOpenRequests : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(const std::filesystem::path& file)>;
  explicit ShellOpenRequests(Handler handler, QObject* parent = nullptr);
  ~ShellOpenRequests() override;

  // Takes the name, unless another window already answers there. A socket left by a run
  // that crashed is removed first.
  bool Listen(const QString& serverName);
  bool IsListening() const;

 private:
  struct Connection;

  void Close();
  void AcceptConnections();
  void ReadRequest(Connection& connection);
  void Drop(const Connection& connection);
  void DropIdle();

  Handler handler_;
  // The listening socket (a plain AF_UNIX stream socket, no network library at start) and
  // the file it was bound to, removed on close while it is still that file.
  int listener_ = -1;
  QSocketNotifier* accepting_ = nullptr;
  QString socketPath_;
  unsigned long long socketDevice_ = 0;
  unsigned long long socketInode_ = 0;
  std::vector<std::unique_ptr<Connection>> connections_;  // the oldest first
  QTimer* idle_ = nullptr;                                 // closes the connections past their second
};

// What a document handed over by the desktop (dropped, or sent by a later start) gets: the
// window comes to the front, a changed document is offered for saving, then the file is
// opened as with Open. False when the user cancelled or the file could not be opened.
bool OpenDocumentFromDesktop(ActiveDocument& frame, const std::filesystem::path& file);

// The main window listening at `serverName`; the listener lives as long as the window. A
// request that comes while a dialog is open waits until no dialog is left. Null when the
// name is taken by another window or cannot be listened on.
ShellOpenRequests* ListenForShellOpenRequests(ActiveDocument& frame, const QString& serverName);
