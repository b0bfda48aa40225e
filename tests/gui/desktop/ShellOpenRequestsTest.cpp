// Documents opened from the desktop while a window runs: a later start hands its document to
// the running window, which asks about a changed document and opens it; whatever else
// reaches the socket is ignored; a crashed run's socket does not stop a new window from
// listening; windows on other settings homes are never reached.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/gui/AppTestFolders.h"
#include "gui/MainWindow.h"
#include "gui/Application.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "store/DocumentFile.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/TempFolder.h"
#include "qt/QtText.h"
#include "gui/desktop/RecentDocuments.h"
#include "gui/desktop/ShellOpenRequests.h"
#include "tests/common/TestText.h"
#include "tests/common/WaitFor.h"
#include "tests/gui/WindowProgramTest.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kNumberControl = 1000;  // NDOC in both forms

// Runs `work` in another thread, as another process would, while this one keeps the
// window's events going.
template <typename Work>
auto FromAnotherThread(Work work) {
  auto result = std::async(std::launch::async, std::move(work));
  EXPECT_TRUE(WaitFor([&] { return result.wait_for(0s) == std::future_status::ready; }, 5000));
  return result.get();
}

bool SendFromLaterStart(const QString& server, const fs::path& file) {
  return FromAnotherThread([=] { return SendShellOpenRequest(server, file); });
}

// The bytes as one connection sends them, and what came back before the connection ended.
QByteArray SendRaw(const QString& server, const QByteArray& bytes) {
  return FromAnotherThread([=] {
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(1000)) return QByteArray("no connection");
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
    }
    socket.waitForReadyRead(1000);
    return socket.readAll();
  });
}

QByteArray Frame(const QByteArray& payload) {
  QByteArray frame(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(payload.size()), frame.data());
  return frame + payload;
}

QByteArray Utf8(const fs::path& file) { return FromFilePath(file).toUtf8(); }

// A listener of another process as far as the socket shows: it runs in its own thread and
// keeps what it is sent.
class ListenerElsewhere {
 public:
  explicit ListenerElsewhere(const QString& server) {
    std::promise<bool> listening;
    std::future<bool> ready = listening.get_future();
    thread_.reset(QThread::create([this, server, &listening] {
      QEventLoop loop;
      ShellOpenRequests requests([this](const fs::path& file) {
        std::lock_guard lock(mutex_);
        received_.push_back(file);
      });
      listening.set_value(requests.Listen(server));
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (stop_) loop.quit();
      });
      poll.start(10);
      loop.exec();
    }));
    thread_->start();
    listening_ = ready.get();
  }
  ~ListenerElsewhere() {
    stop_ = true;
    thread_->wait();
  }

  bool Listening() const { return listening_; }
  std::vector<fs::path> Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  std::unique_ptr<QThread> thread_;
  std::atomic<bool> stop_ = false;
  bool listening_ = false;
  std::mutex mutex_;
  std::vector<fs::path> received_;
};

class ShellOpenRequestsTest : public WindowProgramTest {
 protected:
  MainWindow& Start(const QStringList& documents = {}) {
    MainWindow& frame = WindowProgramTest::Start(documents);
    // The request form is shown, so that opening an order has to switch the tab.
    EXPECT_TRUE(frame.ActivateFormById("0401061"));
    return frame;
  }

  QString Server() const { return ShellOpenServerName(folders_.SettingsPath()); }

  static void ExpectOpened(MainWindow& frame, const fs::path& file, const char* number) {
    EXPECT_TRUE(WaitFor([&] { return frame.Document().GetPathName() == file; })) << "the document was not opened";
    ASSERT_NE(frame.GetActiveForm(), nullptr);
    EXPECT_EQ(frame.GetActiveForm()->GetFormId(), "0401060");
    EXPECT_EQ(frame.GetActiveForm()->ControlText(kNumberControl), number);
    ASSERT_FALSE(App().RecentFiles()->Files().empty());
    EXPECT_EQ(App().RecentFiles()->Files().front(), file);
  }

  static void ExpectUntouched(MainWindow& frame) {
    QTest::qWait(150);  // longer than a request waits before it is opened
    EXPECT_TRUE(frame.Document().GetPathName().empty());
    EXPECT_EQ(frame.GetActiveForm()->GetFormId(), "0401061");
    EXPECT_EQ(frame.GetActiveForm()->ControlText(kNumberControl), "");
  }
};

TEST_F(ShellOpenRequestsTest, ASentDocumentOpensInTheRunningWindowAfterTheAnswerAboutTheChangedOne) {
  const fs::path file = WriteOrder("order.kyd", "15");
  struct Case {
    const char* name;
    bool changed;
    QMessageBox::StandardButton answer;
    bool opens;
  };
  for (const Case& c : {Case{"unchanged", false, QMessageBox::NoButton, true},
                        Case{"changed, discarded", true, QMessageBox::Discard, true},
                        Case{"changed, cancelled", true, QMessageBox::Cancel, false}}) {
    SCOPED_TRACE(c.name);
    MainWindow& frame = Start();  // a restart in the same process listens again
    frame.Document().SetModifiedFlag(c.changed);
    frame.showMinimized();
    bool asked = false;
    if (c.changed) {
      OnNextModal<QMessageBox>([&asked, &c](QMessageBox* box) {
        asked = true;
        box->button(c.answer)->click();
      });
    }
    EXPECT_TRUE(SendFromLaterStart(Server(), file)) << "the request is taken before the question is answered";
    EXPECT_FALSE(frame.isMinimized()) << "the window comes to the front";
    if (c.changed) {
      EXPECT_TRUE(WaitFor([&] { return asked; }));
    }
    if (c.opens) {
      ExpectOpened(frame, file, "15");
    } else {
      ExpectUntouched(frame);
      EXPECT_TRUE(frame.Document().IsModified());
    }
    App().ExitInstance();
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ShellOpenRequestsTest, AFileThatCannotBeOpenedAnyMoreIsReportedByTheRunningWindow) {
  const fs::path file = WriteOrder("order.kyd", "15");
  MainWindow& frame = Start();
  // The request waits behind a dialog, and the file is gone when its turn comes.
  QDialog dialog(&frame);
  dialog.setModal(true);
  dialog.show();
  EXPECT_TRUE(SendFromLaterStart(Server(), file));
  fs::remove(file);
  QString shown;
  OnNextModal<QMessageBox>([&shown](QMessageBox* box) {
    shown = box->text();
    box->accept();
  });
  dialog.close();
  EXPECT_TRUE(WaitFor([&] { return !shown.isEmpty(); })) << "nothing was reported";
  EXPECT_TRUE(shown.contains(QStringLiteral("order.kyd"))) << shown.toStdString();
  ExpectUntouched(frame);
}

TEST_F(ShellOpenRequestsTest, ADocumentSentWhileADialogIsOpenWaitsUntilItIsClosed) {
  const fs::path file = WriteOrder("order.kyd", "15");
  MainWindow& frame = Start();
  QDialog dialog(&frame);
  dialog.setModal(true);
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  EXPECT_TRUE(SendFromLaterStart(Server(), file));
  ExpectUntouched(frame);
  dialog.close();
  ExpectOpened(frame, file, "15");
}

TEST_F(ShellOpenRequestsTest, WhateverElseReachesTheSocketIsIgnored) {
  const fs::path file = WriteOrder("order.kyd", "15");
  const fs::path folder = folders_.folder / "folder.kyd";
  fs::create_directories(folder);
  const fs::path current = fs::current_path();
  fs::current_path(folders_.folder.Path());
  const QByteArray path = Utf8(file);
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const std::vector<Case> cases = {
      {"text instead of a frame", QByteArray("open order.kyd\n")},
      {"an empty path", Frame({})},
      {"a length far over the limit", QByteArray("\x00\x10\x00\x00", 4) + QByteArray(5000, 'a')},
      {"a path over the limit", Frame('/' + QByteArray(kMaxShellOpenPath, 'a'))},
      {"a relative path", Frame("order.kyd")},
      {"a missing file", Frame(Utf8(folders_.folder / "missing.kyd"))},
      {"a folder", Frame(Utf8(folder))},
      {"not UTF-8", Frame(Utf8(folders_.folder.Path()) + "/\xff\xfe.kyd")},
      {"a NUL inside", Frame(path + QByteArray("\0/x", 3))},
      {"a frame cut short", Frame(path).left(10)},
      {"a frame with more behind it", Frame(path) + Frame(path)},
  };
  MainWindow& frame = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendRaw(Server(), c.bytes), QByteArray()) << "no answer to what is not taken";
  }
  ExpectUntouched(frame);
  fs::current_path(current);
  EXPECT_TRUE(messages_.empty());
  // The window still listens after all that.
  EXPECT_TRUE(SendFromLaterStart(Server(), file));
  ExpectOpened(frame, file, "15");
}

TEST_F(ShellOpenRequestsTest, ASocketLeftByACrashedRunDoesNotStopTheNextWindowFromListening) {
  const fs::path file = WriteOrder("order.kyd", "15");
  // What a crash leaves: the socket file, with nobody listening on it.
  const QByteArray name = QFile::encodeName(Server());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(static_cast<size_t>(name.size()), sizeof(address.sun_path));
  std::memcpy(address.sun_path, name.constData(), name.size());
  const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(left, 0);
  ASSERT_EQ(::bind(left, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(left);
  ASSERT_TRUE(fs::exists(fs::symlink_status(name.toStdString())));

  EXPECT_FALSE(SendShellOpenRequest(Server(), file)) << "nobody answers on a crashed run's socket";
  MainWindow& frame = Start();
  struct stat info {};
  ASSERT_EQ(::lstat(name.constData(), &info), 0);
  EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u) << "only the user may connect";
  EXPECT_TRUE(SendFromLaterStart(Server(), file));
  ExpectOpened(frame, file, "15");
}

TEST_F(ShellOpenRequestsTest, AStartWithoutADocumentLeavesTheNameToTheWindowThatHasIt) {
  const fs::path file = WriteOrder("order.kyd", "15");
  QLocalServer running;  // answers connections, never takes a request
  running.setSocketOptions(QLocalServer::UserAccessOption);
  ASSERT_TRUE(running.listen(Server()));
  MainWindow& frame = Start();
  EXPECT_FALSE(SendFromLaterStart(Server(), file)) << "the request must go to the window that was there first";
  ExpectUntouched(frame);
  EXPECT_TRUE(running.isListening());
}

TEST_F(ShellOpenRequestsTest, AStartWithADocumentHandsItToTheWindowOnTheSameSettingsOnly) {
  const fs::path file = WriteOrder("order.kyd", "15");
  const fs::path otherHome = folders_.folder / "other home";
  const QString otherServer = ShellOpenServerName(otherHome / "vyr_l.ini");
  ASSERT_NE(otherServer, Server());
  EXPECT_EQ(ShellOpenServerName(folders_.folder / "." / "vyr_l.ini"), Server()) << "one settings file, one name";
  const fs::path current = fs::current_path();
  fs::current_path(folders_.folder.Path());
  {
    SCOPED_TRACE("a window on other settings");
    ListenerElsewhere other(otherServer);
    ASSERT_TRUE(other.Listening());
    MainWindow& frame = Start({QStringLiteral("order.kyd")});
    EXPECT_FALSE(App().ForwardedToRunningWindow());
    EXPECT_EQ(frame.Document().GetPathName(), file);
    EXPECT_TRUE(other.Received().empty());
    App().ExitInstance();
  }
  {
    SCOPED_TRACE("a window on the same settings");
    ListenerElsewhere running(Server());
    ASSERT_TRUE(running.Listening());
    // The running window answers from its own thread, so this one may wait for it.
    EXPECT_FALSE(App().InitInstance({QStringLiteral("order.kyd")}));
    EXPECT_TRUE(App().ForwardedToRunningWindow());
    EXPECT_EQ(App().MainFrame(), nullptr) << "no second window";
    EXPECT_EQ(running.Received(), std::vector<fs::path>{file}) << "sent by its full path";
  }
  fs::current_path(current);
}

// The program itself, twice on one home: the second start ends at once and the first window
// has the document (its recent list, written to the profile, names it).
TEST_F(ShellOpenRequestsTest, ASecondStartOfTheProgramHandsItsDocumentToTheFirst) {
  const fs::path file = WriteOrder("order.kyd", "15");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("VYR_HOME"), FromFilePath(folders_.folder.Path()));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FromFilePath(folders_.folder / "config"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), FromFilePath(folders_.folder / "data"));
  // The executable and its modules in the test's own program folder, so that what the
  // window writes beside itself (its journal) stays out of the build.
  const fs::path programFolder = folders_.folder / "program";
  for (const auto& entry : fs::directory_iterator(fs::path(VYR_PROGRAM_DIR)))
    if (entry.path().filename() == "vyr" || entry.path().extension() == ".so")
      fs::copy_file(entry.path(), programFolder / entry.path().filename(), fs::copy_options::overwrite_existing);
  const QString program = FromFilePath(programFolder / "vyr");
  const auto started = [&](const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(FromFilePath(folders_.folder.Path()));
    process->start(program, arguments);
    return process;
  };
  const auto listening = [this] {
    QLocalSocket probe;
    probe.connectToServer(Server());
    return probe.waitForConnected(100);
  };

  // A window closed here before: no first-start step stands over it.
  SettingsFile gui(folders_.folder / "vyr_l.ini", "GUI");
  for (const auto& [key, value] : {std::pair{"MainWndPosLeft", "0"}, {"MainWndPosTop", "0"}, {"MainWndPosRight", "700"},
                                   {"MainWndPosBottom", "500"}})
    gui.Write(key, value);
  const std::unique_ptr<QProcess> first = started({});
  ASSERT_TRUE(first->waitForStarted(5000));
  const bool firstListens = WaitFor(listening, 20000);
  if (firstListens) {
    const std::unique_ptr<QProcess> second = started({FromFilePath(file)});
    EXPECT_TRUE(second->waitForFinished(10000)) << "the second start did not end";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    const ApplicationProfile profile(folders_.folder / "config" / "vyr" / "vyr_l.ini");
    EXPECT_TRUE(WaitFor([&] { return profile.ReadString("Recent File List", "File1") == file.string(); }, 5000))
        << "the first window did not open the document";
  }
  first->kill();
  first->waitForFinished(5000);
  QLocalServer::removeServer(Server());  // a killed window leaves its socket
  ASSERT_TRUE(firstListens) << "the first window never listened: "
                            << first->readAllStandardError().toStdString();
}

// A connected socket of a raw client; -1 when none.
int ConnectRaw(const QString& server) {
  const QByteArray name = QFile::encodeName(server);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path, name.constData(), name.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// Whether the window has closed the connection: its end reads as the end of the stream.
bool ClosedByTheWindow(int fd) {
  char byte = 0;
  return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

TEST_F(ShellOpenRequestsTest, AConnectionThatSendsNoWholeFrameWithinASecondIsClosed) {
  const fs::path file = WriteOrder("order.kyd", "15");
  MainWindow& frame = Start();
  std::vector<int> idle;
  for (const QByteArray& sent : {QByteArray(), QByteArray("\x00\x00", 2), Frame(Utf8(file)).left(12)}) {
    idle.push_back(ConnectRaw(Server()));
    ASSERT_GE(idle.back(), 0);
    if (!sent.isEmpty()) ASSERT_EQ(::send(idle.back(), sent.constData(), sent.size(), MSG_NOSIGNAL), sent.size());
  }
  QTest::qWait(300);
  for (const int fd : idle) EXPECT_FALSE(ClosedByTheWindow(fd)) << "a second is given to send the frame";
  EXPECT_TRUE(WaitFor([&] { return std::all_of(idle.begin(), idle.end(), ClosedByTheWindow); }, 2000))
      << "idle connections were kept after a second";
  for (const int fd : idle) ::close(fd);
  ExpectUntouched(frame);
}

TEST_F(ShellOpenRequestsTest, IdleConnectionsByTheHundredDoNotKeepARealRequestOut) {
  const fs::path file = WriteOrder("order.kyd", "15");
  MainWindow& frame = Start();
  // The window may hold a few hundred descriptors more than it has now: more idle connections
  // than that come from another process, as from a program that means harm.
  constexpr int kIdle = 900;
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  int open = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) open += entry.exists() ? 1 : 0;
  rlimit tight = old;
  tight.rlim_cur = static_cast<rlim_t>(open + 300);
  ASSERT_LT(tight.rlim_cur, static_cast<rlim_t>(kIdle));
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t idler = ::fork();
  if (idler == 0) {
    // Only system calls in the child: it connects and keeps the connections, sending nothing.
    rlimit wide = old;
    wide.rlim_cur = old.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &wide);
    int connected = 0;
    for (int i = 0; i < kIdle; ++i) connected += ConnectRaw(Server()) >= 0 ? 1 : 0;
    char done = connected == kIdle ? 1 : 0;
    (void)::write(ready[1], &done, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char done = 0;
  // The child connects while the window's events run, as two programs would.
  EXPECT_TRUE(WaitFor([&] {
    pollfd watched{ready[0], POLLIN, 0};
    return ::poll(&watched, 1, 0) > 0;
  }, 10000));
  EXPECT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(done, 1) << "the idle connections were not all made";
  // The real request comes from a third program.
  const pid_t sender = ::fork();
  if (sender == 0) ::_exit(SendShellOpenRequest(Server(), file) ? 0 : 1);
  int status = -1;
  EXPECT_TRUE(WaitFor([&] { return ::waitpid(sender, &status, WNOHANG) == sender; }, 5000));
  ::kill(idler, SIGKILL);
  ::waitpid(idler, nullptr, 0);
  ::setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the request was not taken";
  ExpectOpened(frame, file, "15");
}

// The window's socket without a runtime folder: in a folder of the temporary folder made for
// the user (mode 0700); a name there that is not that is never used.
class ShellOpenWithoutRuntimeFolderTest : public ShellOpenRequestsTest {
 protected:
  TemporaryFolder temporary_;
  ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", std::nullopt};
  ScopedEnvironment tmpdir_{"TMPDIR", temporary_.Path().string()};
  fs::path Own() const { return temporary_ / ("vyr-" + std::to_string(::getuid())); }
};

TEST_F(ShellOpenWithoutRuntimeFolderTest, TheSocketIsInAFolderOfTheUsersOwn) {
  const fs::path file = WriteOrder("order.kyd", "15");
  // The user's own folder left open to others is closed to them first.
  fs::create_directory(Own());
  fs::permissions(Own(), fs::perms::all);
  MainWindow& frame = Start();
  EXPECT_EQ(fs::path(Server().toStdString()).parent_path(), Own());
  struct stat info {};
  ASSERT_EQ(::lstat(Own().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_uid, ::getuid());
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(SendFromLaterStart(Server(), file));
  ExpectOpened(frame, file, "15");
}

TEST_F(ShellOpenWithoutRuntimeFolderTest, AFolderNotTheUsersOwnIsNotUsedAndTheWindowSaysSo) {
  // Another user's folder under the name, or a link to one, or a folder others may write in.
  const fs::path elsewhere = temporary_ / "elsewhere";
  fs::create_directories(elsewhere);
  struct Case {
    const char* name;
    std::function<bool()> make;
  };
  const std::vector<Case> cases = {
      {"a link to another folder", [&] { fs::create_directory_symlink(elsewhere, Own()); return true; }},
      {"a file", [&] { WriteBytes(Own(), "x"); return true; }},
      {"another user's folder", [&] { fs::create_directory(Own()); return ::chown(Own().c_str(), 65534, 65534) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Own());
    if (!c.make()) {
      std::cout << "skip " << c.name << ": cannot give a folder to another user here\n";
      continue;
    }
    EXPECT_TRUE(Server().isEmpty() || !fs::path(Server().toStdString()).parent_path().string().starts_with(Own().string()));
    const fs::path file = WriteOrder("order.kyd", "15");
    EXPECT_FALSE(SendShellOpenRequest(Server(), file));
    MainWindow& frame = Start();
    EXPECT_TRUE(frame.statusBar()->currentMessage().contains(QStringLiteral("другой пользователь")))
        << frame.statusBar()->currentMessage().toStdString();
    fs::remove_all(Own());
  }
}

}  // namespace
