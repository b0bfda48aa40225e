#include "ShellOpenRequests.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <optional>
#include <system_error>

#include "CMainFrame.h"
#include "CVyrDoc.h"
#include "QtText.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHeaderSize = 4;
constexpr char kTaken = '\x01';

enum class SocketFile { None, Ours, Foreign };

// A socket in a shared folder may have been put there by another user: such a one is never
// spoken to, so that no path of ours reaches another user's program.
SocketFile SocketFileAt(const QString& serverName) {
  struct stat info {};
  if (::lstat(QFile::encodeName(serverName).constData(), &info) != 0) return SocketFile::None;
  return S_ISSOCK(info.st_mode) && info.st_uid == ::getuid() ? SocketFile::Ours : SocketFile::Foreign;
}

int Remaining(const QDeadlineTimer& deadline) { return static_cast<int>(deadline.remainingTime()); }

// Whether a window accepts connections at the name; a socket left by a crashed run refuses.
bool Answers(const QString& serverName) {
  QLocalSocket probe;
  probe.connectToServer(serverName);
  const bool connected = probe.waitForConnected(kShellOpenTimeoutMs);
  probe.abort();
  return connected;
}

// The file a request names: UTF-8 without NUL, an absolute path, an existing regular file.
std::optional<fs::path> RequestedFile(const QByteArray& bytes) {
  if (bytes.contains('\0')) return std::nullopt;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (utf8.hasError()) return std::nullopt;
  const fs::path file = ToFilePath(text);
  std::error_code error;
  if (!file.is_absolute() || !fs::is_regular_file(file, error)) return std::nullopt;
  return file;
}

void BringToFront(QWidget& window) {
  window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window.show();
  window.raise();
  window.activateWindow();
}

// Files sent while a dialog is open wait for it to close: opened under the dialog they would
// replace the document it works on. The save prompt of one file is such a dialog too, so
// files sent in quick succession are opened one after another.
class PendingDocuments : public QObject {
 public:
  explicit PendingDocuments(CMainFrame& frame) : QObject(&frame), frame_(frame) {
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &PendingDocuments::OpenNext);
  }

  void Add(const fs::path& file) {
    files_.push_back(file);
    BringToFront(frame_);
    timer_.start();
  }

 private:
  void OpenNext() {
    if (opening_ || QApplication::activeModalWidget() != nullptr) return;
    if (files_.empty()) {
      timer_.stop();
      return;
    }
    const fs::path file = files_.front();
    files_.pop_front();
    opening_ = true;
    OpenDocumentFromDesktop(frame_, file);  // a file that cannot be opened has been reported
    opening_ = false;
  }

  CMainFrame& frame_;
  std::deque<fs::path> files_;
  QTimer timer_;
  bool opening_ = false;
};

}  // namespace

QString ShellOpenServerName(const fs::path& settingsFile) {
  std::error_code error;
  fs::path file = fs::absolute(settingsFile, error);
  if (error) file = settingsFile;
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(file.lexically_normal().string()), QCryptographicHash::Sha256)
          .toHex()
          .left(12);
  const QString name = QStringLiteral("vyr-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
  // The runtime folder is the user's alone; the temporary folder is shared, hence the checks
  // on the socket's owner.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (QDir::isAbsolutePath(runtime) && QDir(runtime).exists()) return QDir(runtime).filePath(name);
  return QDir(QDir::tempPath()).filePath(name);
}

bool SendShellOpenRequest(const QString& serverName, const fs::path& file, int timeoutMs) {
  const QByteArray path = FromFilePath(file).toUtf8();
  if (path.isEmpty() || path.size() > kMaxShellOpenPath) return false;
  if (SocketFileAt(serverName) != SocketFile::Ours) return false;
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(Remaining(deadline))) return false;
  QByteArray frame(kHeaderSize, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(path.size()), frame.data());
  frame += path;
  socket.write(frame);
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(Remaining(deadline))) return false;
  while (socket.bytesAvailable() < 1)
    if (Remaining(deadline) <= 0 || !socket.waitForReadyRead(Remaining(deadline))) return false;
  char answer = 0;
  return socket.getChar(&answer) && answer == kTaken;
}

ShellOpenRequests::ShellOpenRequests(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), server_(new QLocalServer(this)) {
  connect(server_, &QLocalServer::newConnection, this, &ShellOpenRequests::AcceptConnections);
}

ShellOpenRequests::~ShellOpenRequests() = default;

bool ShellOpenRequests::Listen(const QString& serverName) {
  server_->close();
  switch (SocketFileAt(serverName)) {
    case SocketFile::Foreign:
      return false;
    case SocketFile::Ours:
      if (Answers(serverName)) return false;
      QLocalServer::removeServer(serverName);
      break;
    case SocketFile::None:
      break;
  }
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  return server_->listen(serverName);
}

bool ShellOpenRequests::IsListening() const { return server_->isListening(); }

void ShellOpenRequests::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // A well-formed request is one frame; whatever is longer is refused before it is all read.
    socket->setReadBufferSize(kHeaderSize + kMaxShellOpenPath + 1);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
    if (socket->bytesAvailable() > 0) ReadRequest(socket);
  }
}

void ShellOpenRequests::ReadRequest(QLocalSocket* socket) {
  if (socket->state() != QLocalSocket::ConnectedState) return;
  const auto refuse = [socket] {
    socket->abort();
    socket->deleteLater();
  };
  const qint64 available = socket->bytesAvailable();
  if (available < kHeaderSize) return;
  char header[kHeaderSize];
  socket->peek(header, kHeaderSize);
  const quint32 length = qFromBigEndian<quint32>(header);
  if (length == 0 || length > static_cast<quint32>(kMaxShellOpenPath)) return refuse();
  if (available < kHeaderSize + static_cast<qint64>(length)) return;
  if (available > kHeaderSize + static_cast<qint64>(length)) return refuse();
  socket->skip(kHeaderSize);
  const std::optional<fs::path> file = RequestedFile(socket->read(length));
  if (!file) return refuse();
  socket->putChar(kTaken);
  socket->disconnectFromServer();
  if (handler_) handler_(*file);
}

bool OpenDocumentFromDesktop(CMainFrame& frame, const fs::path& file) {
  BringToFront(frame);
  CVyrDoc& document = frame.Document();
  return document.SaveModified() && document.OnOpenDocument(file);
}

ShellOpenRequests* ListenForShellOpenRequests(CMainFrame& frame, const QString& serverName) {
  auto* pending = new PendingDocuments(frame);
  auto* requests = new ShellOpenRequests([pending](const fs::path& file) { pending->Add(file); }, pending);
  if (requests->Listen(serverName)) return requests;
  delete pending;
  return nullptr;
}
