#include "gui/desktop/ShellOpenRequests.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <system_error>
#include <utility>

#include "gui/ActiveDocument.h"
#include "gui/PaymentDocument.h"
#include "core/FileDescriptor.h"
#include "qt/QtText.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHeaderSize = 4;
constexpr char kTaken = '\x01';
// A well-formed request is one frame; whatever is longer is refused before it is all read.
constexpr std::size_t kLongestRequest = kHeaderSize + kMaxShellOpenPath + 1;

enum class SocketFile { None, Ours, Foreign };

// A socket in a shared folder may have been put there by another user: such a one is never
// spoken to, so that no path of ours reaches another user's program.
SocketFile SocketFileAt(const QString& serverName) {
  struct stat info {};
  if (::lstat(QFile::encodeName(serverName).constData(), &info) != 0) return SocketFile::None;
  return S_ISSOCK(info.st_mode) && info.st_uid == ::getuid() ? SocketFile::Ours : SocketFile::Foreign;
}

int Remaining(const QDeadlineTimer& deadline) { return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)); }

// The address of a socket file; none when the path does not fit.
std::optional<sockaddr_un> AddressOf(const QByteArray& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return address;
}

// Waits until the socket is ready for `events` or the deadline passes.
bool Ready(int fd, short events, const QDeadlineTimer& deadline) {
  for (;;) {
    pollfd watched{fd, events, 0};
    const int result = ::poll(&watched, 1, Remaining(deadline));
    if (result > 0) return true;  // a hang-up or an error shows in the next call on it
    if (result == 0 || errno != EINTR) return false;
  }
}

// A connected socket to the name, or none when nobody accepts there in time.
FileDescriptor Connected(const QString& serverName, const QDeadlineTimer& deadline) {
  const std::optional<sockaddr_un> address = AddressOf(QFile::encodeName(serverName));
  if (!address) return FileDescriptor();
  FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.Get() < 0) return FileDescriptor();
  for (;;) {
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0) return socket;
    if (errno == EINTR) continue;
    if (errno == EAGAIN && Remaining(deadline) > 0) {
      QThread::msleep(5);  // the window's queue of connections is full: it takes them soon
      continue;
    }
    if (errno != EINPROGRESS || !Ready(socket.Get(), POLLOUT, deadline)) return FileDescriptor();
    int failure = 0;
    socklen_t size = sizeof(failure);
    if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0) return FileDescriptor();
    return socket;
  }
}

bool SendAll(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    const ssize_t written = ::send(fd, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
    if (written > 0) {
      sent += written;
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!Ready(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Whether a window accepts connections at the name; a socket left by a crashed run refuses.
bool Answers(const QString& serverName) {
  return Connected(serverName, QDeadlineTimer(kShellOpenTimeoutMs)).Get() >= 0;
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
  explicit PendingDocuments(ActiveDocument& frame) : QObject(frame.DialogParent()), frame_(frame) {
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &PendingDocuments::OpenNext);
  }

  void Add(const fs::path& file) {
    files_.push_back(file);
    BringToFront(*frame_.DialogParent());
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

  ActiveDocument& frame_;
  std::deque<fs::path> files_;
  QTimer timer_;
  bool opening_ = false;
};

// Without a runtime folder: vyr-<user id> in the temporary folder, made with mode 0700. The
// temporary folder is shared, so the name may have been taken first: only a folder (not a
// link) of the user's that others cannot enter is used.
QString OwnSocketFolder(QString* problem) {
  const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("vyr-%1").arg(::getuid()));
  const QByteArray name = QFile::encodeName(folder);
  struct stat info {};
  const bool made = ::mkdir(name.constData(), S_IRWXU) == 0 || errno == EEXIST;
  // A folder of the user's own left open to others is closed to them (nobody else can have
  // replaced it: the temporary folder lets only its owner remove an entry).
  const bool ours = made && ::lstat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
                    info.st_uid == ::getuid() &&
                    ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0 || ::chmod(name.constData(), S_IRWXU) == 0);
  if (ours) return folder;
  if (problem)
    *problem = QStringLiteral(
                   "Папку «%1» для связи с уже открытым окном программы занял другой пользователь, или она не "
                   "папка этого пользователя: документ, открытый с рабочего стола, откроется в новом окне.")
                   .arg(folder);
  return {};
}

}  // namespace

QString ShellOpenServerName(const fs::path& settingsFile, QString* problem) {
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
  const QString own = OwnSocketFolder(problem);
  return own.isEmpty() ? QString() : QDir(own).filePath(name);
}

bool SendShellOpenRequest(const QString& serverName, const fs::path& file, int timeoutMs) {
  const QByteArray path = FromFilePath(file).toUtf8();
  if (path.isEmpty() || path.size() > kMaxShellOpenPath) return false;
  if (SocketFileAt(serverName) != SocketFile::Ours) return false;
  const QDeadlineTimer deadline(timeoutMs);
  const FileDescriptor socket = Connected(serverName, deadline);
  if (socket.Get() < 0) return false;
  QByteArray frame(kHeaderSize, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(path.size()), frame.data());
  frame += path;
  if (!SendAll(socket.Get(), frame, deadline)) return false;
  for (;;) {
    char answer = 0;
    const ssize_t got = ::recv(socket.Get(), &answer, 1, 0);
    if (got == 1) return answer == kTaken;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Ready(socket.Get(), POLLIN, deadline)) continue;
    return false;  // refused, dropped or no answer in time
  }
}

// One connection of a later start: what it has sent so far.
struct ShellOpenRequests::Connection {
  explicit Connection(int socket) : fd(socket) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (reading) {
      reading->setEnabled(false);
      reading->deleteLater();  // it may be the one whose signal is being handled
    }
    ::close(fd);
  }
  int fd;
  QSocketNotifier* reading = nullptr;
  QByteArray received;
  QDeadlineTimer deadline{kShellOpenIdleMs};
};

ShellOpenRequests::ShellOpenRequests(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), idle_(new QTimer(this)) {
  idle_->setInterval(kShellOpenIdleMs / 10);
  connect(idle_, &QTimer::timeout, this, [this] { DropIdle(); });
}

ShellOpenRequests::~ShellOpenRequests() { Close(); }

void ShellOpenRequests::Close() {
  connections_.clear();
  idle_->stop();
  if (accepting_) {
    accepting_->setEnabled(false);
    accepting_->deleteLater();
    accepting_ = nullptr;
  }
  if (listener_ < 0) return;
  ::close(listener_);
  listener_ = -1;
  // The name is given up, unless it has become another window's socket meanwhile.
  const QByteArray name = QFile::encodeName(socketPath_);
  struct stat info {};
  if (::lstat(name.constData(), &info) == 0 && info.st_dev == socketDevice_ && info.st_ino == socketInode_)
    ::unlink(name.constData());
}

bool ShellOpenRequests::Listen(const QString& serverName) {
  Close();
  const QByteArray name = QFile::encodeName(serverName);
  switch (SocketFileAt(serverName)) {
    case SocketFile::Foreign:
      return false;
    case SocketFile::Ours:
      if (Answers(serverName)) return false;
      ::unlink(name.constData());
      break;
    case SocketFile::None:
      break;
  }
  // Bound in a folder of its own (mode 0700), made private to the user and only then put at
  // the name, so that nobody else can connect in between; a name taken meanwhile stays taken.
  QByteArray folder = name + ".XXXXXX";
  if (!AddressOf(name) || ::mkdtemp(folder.data()) == nullptr) return false;
  const QByteArray bound = folder + "/s";
  const auto cleanUp = [&] {
    ::unlink(bound.constData());
    ::rmdir(folder.constData());
  };
  const std::optional<sockaddr_un> address = AddressOf(bound);
  FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  struct stat info {};
  if (!address || socket.Get() < 0 ||
      ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
      ::chmod(bound.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket.Get(), SOMAXCONN) != 0 ||
      ::lstat(bound.constData(), &info) != 0 || ::link(bound.constData(), name.constData()) != 0) {
    cleanUp();
    return false;
  }
  cleanUp();
  listener_ = socket.Release();
  socketPath_ = serverName;
  socketDevice_ = info.st_dev;
  socketInode_ = info.st_ino;
  accepting_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
  connect(accepting_, &QSocketNotifier::activated, this, [this] { AcceptConnections(); });
  return true;
}

bool ShellOpenRequests::IsListening() const { return listener_ >= 0; }

void ShellOpenRequests::AcceptConnections() {
  for (;;) {
    // Connections that never send their frame cannot crowd out one that does: past the limit
    // the oldest makes room (a sender whose frame is there is answered as it is taken).
    if (connections_.size() >= kMaxShellOpenConnections) connections_.erase(connections_.begin());
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EMFILE && errno != ENFILE) return;  // none waiting
      // No descriptor left in the program: the oldest connection gives its own, or, with none,
      // the waiting ones are taken a little later rather than tried again at once.
      if (!connections_.empty()) {
        connections_.erase(connections_.begin());
        continue;
      }
      accepting_->setEnabled(false);
      QTimer::singleShot(kShellOpenIdleMs / 10, this, [this] {
        if (accepting_) accepting_->setEnabled(true);
      });
      return;
    }
    auto connection = std::make_unique<Connection>(fd);
    Connection* taken = connection.get();
    taken->reading = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(taken->reading, &QSocketNotifier::activated, this, [this, taken] { ReadRequest(*taken); });
    connections_.push_back(std::move(connection));
    if (!idle_->isActive()) idle_->start();
    ReadRequest(*taken);
  }
}

void ShellOpenRequests::DropIdle() {
  std::erase_if(connections_, [](const auto& held) { return held->deadline.hasExpired(); });
  if (connections_.empty()) idle_->stop();
}

void ShellOpenRequests::Drop(const Connection& connection) {
  std::erase_if(connections_, [&connection](const auto& held) { return held.get() == &connection; });
}

void ShellOpenRequests::ReadRequest(Connection& connection) {
  bool ended = false;
  char chunk[1024];
  while (static_cast<std::size_t>(connection.received.size()) < kLongestRequest) {
    const std::size_t room = kLongestRequest - static_cast<std::size_t>(connection.received.size());
    const ssize_t got = ::recv(connection.fd, chunk, std::min(room, sizeof(chunk)), 0);
    if (got > 0) {
      connection.received.append(chunk, got);
    } else if (got == 0) {
      ended = true;
      break;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      break;
    } else {
      return Drop(connection);
    }
  }
  const QByteArray& bytes = connection.received;
  // Not all of it yet: wait for the rest, unless the sender has gone.
  const auto waitForMore = [&] {
    if (ended) Drop(connection);
  };
  if (bytes.size() < kHeaderSize) return waitForMore();
  const quint32 length = qFromBigEndian<quint32>(bytes.constData());
  if (length == 0 || length > static_cast<quint32>(kMaxShellOpenPath)) return Drop(connection);
  if (bytes.size() < kHeaderSize + static_cast<qsizetype>(length)) return waitForMore();
  if (bytes.size() > kHeaderSize + static_cast<qsizetype>(length)) return Drop(connection);
  const std::optional<fs::path> file = RequestedFile(bytes.mid(kHeaderSize, length));
  if (!file) return Drop(connection);
  // The file is handed on before the answer goes: a sender told "taken" may count on the
  // window having it.
  if (handler_) handler_(*file);
  ::send(connection.fd, &kTaken, 1, MSG_NOSIGNAL);
  Drop(connection);
}

bool OpenDocumentFromDesktop(ActiveDocument& frame, const fs::path& file) {
  BringToFront(*frame.DialogParent());
  PaymentDocument& document = frame.Document();
  return document.SaveModified() && document.OnOpenDocument(file);
}

ShellOpenRequests* ListenForShellOpenRequests(ActiveDocument& frame, const QString& serverName) {
  auto* pending = new PendingDocuments(frame);
  auto* requests = new ShellOpenRequests([pending](const fs::path& file) { pending->Add(file); }, pending);
  if (requests->Listen(serverName)) return requests;
  delete pending;
  return nullptr;
}
