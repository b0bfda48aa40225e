#pragma once
// A print server of the test's own: cupsd on its own configuration, spool, logs and local
// socket in a temporary folder, with one queue, "vyrtest", whose backend keeps each job's
// file as the printer would have received it (out/job-N.pdf). No system queue is touched:
// the clients of the test reach this server alone through CUPS_SERVER. The jobs are read
// back over IPP with ipptool.

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"

class PrivatePrintServer {
 public:
  static constexpr const char* kQueue = "vyrtest";

  // Starts the server and makes its queue; Failure() says why when it could not.
  PrivatePrintServer() {
    namespace fs = std::filesystem;
    const fs::path& base = folder_.Path();
    // When run as root, cupsd runs its filters as an unprivileged user (lp), who must reach
    // the spool through the folders above it.
    fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"conf", "spool", "spool/tmp", "log", "state", "cache", "bin", "bin/backend", "out"})
      fs::create_directories(base / sub);
    fs::permissions(base / "out", fs::perms::all);
    std::error_code ignored;
    fs::create_directory_symlink("/usr/lib/cups/filter", base / "bin" / "filter", ignored);
    fs::create_directory_symlink("/usr/lib/cups/daemon", base / "bin" / "daemon", ignored);
    socket_ = base / "cups.sock";

    const bool root = ::geteuid() == 0;
    std::string user = "lp", groupName = "lp";
    if (!root || ::getpwnam("lp") == nullptr) {
      const struct passwd* self = ::getpwuid(::geteuid());
      const struct group* own = ::getgrgid(::getegid());
      user = self ? self->pw_name : std::to_string(::geteuid());
      groupName = own ? own->gr_name : std::to_string(::getegid());
    }
    Write(base / "conf" / "cupsd.conf",
          "Listen " + socket_.string() +
              "\nLogLevel info\nBrowsing Off\nDefaultAuthType None\nWebInterface No\nMaxJobs 0\n"
              "PreserveJobHistory Yes\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
    Write(base / "conf" / "cups-files.conf",
          "User " + user + "\nGroup " + groupName + "\nServerRoot " + (base / "conf").string() +
              "\nStateDir " + (base / "state").string() + "\nCacheDir " + (base / "cache").string() +
              "\nDataDir /usr/share/cups\nServerBin " + (base / "bin").string() + "\nRequestRoot " +
              (base / "spool").string() + "\nTempDir " + (base / "spool" / "tmp").string() + "\nAccessLog " +
              (base / "log" / "access_log").string() + "\nErrorLog " + (base / "log" / "error_log").string() +
              "\nPageLog " + (base / "log" / "page_log").string() + "\nPrintcap " + (base / "state" / "printcap").string() +
              "\nFileDevice No\nSandboxing Relaxed\n");
    // The backend: the job's file (after the filters) into the folder its device names.
    const fs::path backend = base / "bin" / "backend" / "vyrcopy";
    Write(backend,
          "#!/bin/sh\n"
          "[ $# -eq 0 ] && { echo 'file vyrcopy \"Unknown\" \"Job files in a folder\"'; exit 0; }\n"
          "out=\"${DEVICE_URI#vyrcopy:}\"\n"
          "if [ -n \"$6\" ]; then cat \"$6\" >\"$out/job-$1.pdf\"; else cat >\"$out/job-$1.pdf\"; fi || exit 1\n"
          "chmod 644 \"$out/job-$1.pdf\"\n");
    // Owned by root and closed to others, cupsd runs it as root; otherwise as the user.
    fs::permissions(backend, fs::perms::owner_all);
    Write(base / "vyrtest.ppd", kPrinterDescription);

    server_.setProgram(QStringLiteral("/usr/sbin/cupsd"));
    server_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), Q(base / "conf" / "cupsd.conf"),
                          QStringLiteral("-s"), Q(base / "conf" / "cups-files.conf")});
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start();
    if (!server_.waitForStarted(10000)) {
      failure_ = "cupsd did not start: " + server_.errorString().toStdString();
      return;
    }
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    // A destination of the user's environment would stand for the default printer.
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    const QDeadlineTimer deadline(15000);
    while (!fs::exists(socket_) || Run("lpstat", {QStringLiteral("-r")}).exit != 0) {
      if (server_.state() != QProcess::Running || deadline.hasExpired()) {
        failure_ = "cupsd did not answer on its socket: " + server_.readAll().toStdString() + Log();
        return;
      }
      QThread::msleep(100);
    }
    started_ = true;
    const Outcome added = Run("lpadmin", {QStringLiteral("-p"), QString::fromLatin1(kQueue), QStringLiteral("-E"),
                                          QStringLiteral("-v"), QStringLiteral("vyrcopy:") + Q(base / "out"),
                                          QStringLiteral("-P"), Q(base / "vyrtest.ppd")});
    const Outcome byDefault = Run("lpadmin", {QStringLiteral("-d"), QString::fromLatin1(kQueue)});
    if (added.exit != 0 || byDefault.exit != 0) failure_ = "lpadmin: " + added.output + byDefault.output + Log();
  }

  ~PrivatePrintServer() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(10000)) {
      server_.kill();
      server_.waitForFinished(5000);
    }
  }
  PrivatePrintServer(const PrivatePrintServer&) = delete;
  PrivatePrintServer& operator=(const PrivatePrintServer&) = delete;

  // True when cupsd answers on its socket; Failure() is empty when its queue is ready too.
  bool Started() const { return started_; }
  const std::string& Failure() const { return failure_; }
  const std::filesystem::path& Folder() const { return folder_.Path(); }
  // The queue takes new jobs, or refuses them as a printer stopped by its administrator.
  bool Accept(bool jobs) const {
    return Run(jobs ? "cupsaccept" : "cupsreject", {QString::fromLatin1(kQueue)}).exit == 0;
  }
  // The file of job `id` as the printer received it.
  std::filesystem::path JobFile(int id) const { return folder_ / "out" / ("job-" + std::to_string(id) + ".pdf"); }

  using Attributes = std::map<std::string, std::string>;

  // The ids of every job the server holds, in order.
  std::vector<int> Jobs() const {
    std::vector<int> ids;
    const Outcome listed = Ipp("Get-Jobs", "ATTR keyword which-jobs all\n  ATTR keyword requested-attributes job-id\n");
    static const QRegularExpression line(QStringLiteral("^\\s+job-id \\(integer\\) = (\\d+)$"),
                                         QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(QString::fromStdString(listed.output)); match.hasNext();)
      ids.push_back(match.next().captured(1).toInt());
    return ids;
  }

  // The attributes of job `id` ("copies" → "2"), once it has ended (or after 60 s); empty
  // when the server does not answer.
  Attributes FinishedJob(int id) const {
    const QDeadlineTimer deadline(60000);
    for (;;) {
      Attributes attributes = JobAttributes(id);
      const auto state = attributes.find("job-state");
      const bool ended = state != attributes.end() && (state->second == "completed" || state->second == "aborted" ||
                                                       state->second == "canceled");
      if (ended || attributes.empty() || deadline.hasExpired()) return attributes;
      QThread::msleep(200);
    }
  }

  std::string Log() const {
    std::ifstream in(folder_ / "log" / "error_log");
    return "\nerror_log:\n" + std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  struct Outcome {
    int exit = -1;
    std::string output;
  };

  Attributes JobAttributes(int id) const {
    Attributes attributes;
    const Outcome got =
        Ipp("Get-Job-Attributes", "ATTR integer job-id " + std::to_string(id) + "\n  ATTR keyword requested-attributes all\n");
    if (got.exit != 0) return attributes;
    static const QRegularExpression line(QStringLiteral("^\\s+([A-Za-z0-9-]+) \\([^)]*\\) = (.*)$"),
                                         QRegularExpression::MultilineOption);
    bool answer = false;  // ipptool shows the request first, then the response after its status
    for (const QString& text : QString::fromStdString(got.output).split(QLatin1Char('\n'))) {
      if (text.contains(QLatin1String("status-code ="))) answer = true;
      const auto match = line.match(text);
      if (answer && match.hasMatch()) attributes[match.captured(1).toStdString()] = match.captured(2).toStdString();
    }
    return attributes;
  }

  // One IPP operation on the queue through ipptool; `attributes` are more lines of its
  // operation group.
  Outcome Ipp(const std::string& operation, const std::string& attributes) const {
    const std::filesystem::path test = folder_ / ("request-" + operation + ".test");
    Write(test, "{\n  NAME \"" + operation + "\"\n  OPERATION " + operation +
                    "\n  GROUP operation-attributes-tag\n  ATTR charset attributes-charset utf-8\n"
                    "  ATTR naturalLanguage attributes-natural-language en\n  ATTR uri printer-uri $uri\n"
                    "  ATTR name requesting-user-name $user\n  " +
                    attributes + "  STATUS successful-ok\n}\n");
    // The host of the address is the server's socket, its path percent-encoded.
    const QString uri = QStringLiteral("ipp://") + QString::fromLatin1(QUrl::toPercentEncoding(Q(socket_))) +
                        QStringLiteral("/printers/") + QString::fromLatin1(kQueue);
    return Run("ipptool", {QStringLiteral("-tv"), uri, Q(test)});
  }

  static Outcome Run(const char* program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromLatin1(program), arguments);
    Outcome outcome;
    if (!process.waitForStarted(10000)) {
      outcome.output = std::string(program) + " did not start";
      return outcome;
    }
    process.waitForFinished(30000);
    outcome.output = process.readAll().toStdString();
    outcome.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return outcome;
  }

  static void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  static QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

  // A printer taking PDF whole: the filters make the copies' page count (pdftopdf) and the
  // backend gets a PDF. A4 by default, with duplex to choose, as an office printer offers.
  static constexpr const char* kPrinterDescription =
      "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
      "*LanguageEncoding: ISOLatin1\n*PCFileName: \"VYRTEST.PPD\"\n*Manufacturer: \"Test\"\n"
      "*Product: \"(Job files)\"\n*ModelName: \"Job files\"\n*ShortNickName: \"Job files\"\n"
      "*NickName: \"Job files\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
      "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
      "*TTRasterizer: Type42\n*cupsVersion: 2.4\n"
      "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
      "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: A4\n"
      "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
      "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageSize\n"
      "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: A4\n"
      "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
      "*PageRegion Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
      "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
      "*ImageableArea Letter/US Letter: \"0 0 612 792\"\n*DefaultPaperDimension: A4\n"
      "*PaperDimension A4/A4: \"595 842\"\n*PaperDimension Letter/US Letter: \"612 792\"\n"
      "*OpenUI *Duplex/2-Sided Printing: PickOne\n*OrderDependency: 10 AnySetup *Duplex\n*DefaultDuplex: None\n"
      "*Duplex None/Off: \"<</Duplex false>>setpagedevice\"\n"
      "*Duplex DuplexNoTumble/Long Edge: \"<</Duplex true/Tumble false>>setpagedevice\"\n"
      "*Duplex DuplexTumble/Short Edge: \"<</Duplex true/Tumble true>>setpagedevice\"\n*CloseUI: *Duplex\n"
      "*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n";

  TemporaryFolder folder_;
  std::filesystem::path socket_;
  QProcess server_;
  std::string failure_;
  bool started_ = false;
};
