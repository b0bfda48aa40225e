#include "gui/Application.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <system_error>

#include "vocab/BankDirectory.h"
#include "forms/SingleTaxPayment.h"
#include "gui/service/BankImportDialog.h"
#include "core/DataPlaces.h"
#include "gui/MainWindow.h"
#include "gui/PaymentDocument.h"
#include "core/CodePage.h"
#include "gui/desktop/CommandIcons.h"
#include "gui/desktop/DesktopRegistration.h"
#include "gui/help/HelpViewer.h"
#include "gui/widgets/RussianFileDialogs.h"
#include "program/ProgramCommandLine.h"
#include "qt/QtText.h"
#include "gui/desktop/RecentDocuments.h"
#include "gui/desktop/ShellOpenRequests.h"
#include "gui/qr/QrPaymentCommands.h"
#include "core/Settings.h"
#include "core/SupportLibrary.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRecentFileCount = 4;

// What is dragged: the first document file (*.kyd) among the local files, and whether
// there were local files at all.
struct DraggedFiles {
  fs::path document;
  fs::path qrPayment;  // the first picture or PDF: a payment QR code to read
  bool anyFile = false;
};

DraggedFiles DraggedFile(const QMimeData* data) {
  DraggedFiles dragged;
  if (data == nullptr || !data->hasUrls()) return dragged;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile() || url.toLocalFile().isEmpty()) continue;
    dragged.anyFile = true;
    if (dragged.qrPayment.empty() && IsQrPaymentFile(url.toLocalFile())) dragged.qrPayment = ToFilePath(url.toLocalFile());
    if (url.toLocalFile().endsWith(QStringLiteral(".kyd"), Qt::CaseInsensitive)) {
      dragged.document = ToFilePath(url.toLocalFile());
      break;
    }
  }
  return dragged;
}

// Files dropped anywhere on the main window are opened as with Open. The filter sits on
// the application, so that the drop reaches it before an edit control takes the path as
// text; it lives as long as the window.
class FileDropFilter : public QObject {
 public:
  explicit FileDropFilter(MainWindow& frame) : QObject(&frame), frame_(frame) {
    frame.setAcceptDrops(true);
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr || widget->window() != &frame_) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const DraggedFiles dragged = DraggedFile(drop->mimeData());
    if (!dragged.anyFile) return false;
    if (dragged.document.empty() && !dragged.qrPayment.empty()) {
      drop->acceptProposedAction();
      if (type == QEvent::Drop)
        QTimer::singleShot(0, &frame_, [frame = &frame_, file = dragged.qrPayment] { PayByQrCodeOfFile(*frame, file); });
      return true;
    }
    if (dragged.document.empty()) {
      // Other files are neither opened nor typed into a field as their names.
      drop->ignore();
      if (type == QEvent::Drop) frame_.ShowStatusMessage(QStringLiteral("Открываются файлы документов (*.kyd), а картинки и PDF — для оплаты по QR-коду"));
      return true;
    }
    const fs::path file = dragged.document;
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
      // The prompt to save and the open run after the drop is over, so that the program
      // the file came from is not kept waiting by a dialog.
      QTimer::singleShot(0, &frame_, [frame = &frame_, file] { OpenDocumentFromDesktop(*frame, file); });
    }
    return true;
  }

 private:
  MainWindow& frame_;
};

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv), places_(DataPlaces::OfRunningProgram()) {
  setApplicationName(QStringLiteral("vyr"));
  setApplicationVersion(Version());
  setWindowIcon(ProgramIcon());
  // The program speaks Russian, so Qt's own dialogs (files, printer, questions) do too,
  // whatever the locale of the environment.
  InstallQtTranslation(*this);
  UseRussianFileDialogs(*this);
}

Application::~Application() = default;

Application* Application::Instance() { return qobject_cast<Application*>(QCoreApplication::instance()); }

QString Application::AppName() { return ToQString(ProgramName()); }

QString Application::Version() { return ProgramVersion(); }

void Application::UseMessageBoxes() {
  SetMessageHook([](std::string_view text, std::string_view caption) {
    QMessageBox::warning(activeWindow(), caption.empty() ? AppName() : ToQString(caption), ToQString(text));
  });
}

bool Application::InitInstance(const QStringList& documents) {
  std::vector<fs::path> paths;
  for (const QString& document : documents) paths.push_back(ToFilePath(document));
  return InitInstance(paths);
}

bool Application::InitInstance(const std::vector<fs::path>& documents) {
  // A window left from an earlier start goes before anything of the new one is set up.
  recent_.reset();
  frame_.reset();
  directory_.reset();
  singleTaxPayment_.reset();
  forwarded_ = false;

  profile_.emplace(profilePath_ ? *profilePath_ : ApplicationProfile::DefaultPath());
  settingsPath_ = SettingsFilePath(places_);
  std::error_code error;
  const fs::path given = documents.empty() ? fs::path() : documents.front();
  const fs::path document = given.empty() ? given : fs::absolute(given, error);
  // A document opened from the desktop while a window runs on these settings goes to that window.
  QString socketProblem;
  const QString requestServer = ShellOpenServerName(settingsPath_, &socketProblem);
  std::error_code notFile;
  if (!error && fs::is_regular_file(document, notFile) && SendShellOpenRequest(requestServer, document)) {
    forwarded_ = true;
    return false;
  }
  recent_ = std::make_unique<RecentDocuments>(*profile_, kRecentFileCount);
  RegisterWithDesktop();

  directory_ = std::make_unique<BankDirectory>(LoadProgramBankDirectory(places_));
  if (auto rules = ReadProgramSingleTaxPaymentRules(places_))
    singleTaxPayment_ = std::make_unique<SingleTaxPaymentRules>(std::move(*rules));
  frame_ = std::make_unique<MainWindow>(places_, *profile_, *directory_, singleTaxPayment_.get());
  recent_->Attach(*frame_);
  // Without a file the forms stay as they are: the first New resets them.
  if (!given.empty()) {
    if (!frame_->Document().OnOpenDocument(error ? given : document)) {
      recent_.reset();
      frame_.reset();
      return false;
    }
  }

  SettingsFile gui(settingsPath_, "GUI", &*profile_);
  if (ParseSettingInt(gui.Get("MainFrameMaximized", "0")) != 0)
    frame_->showMaximized();
  else
    frame_->show();
  frame_->update();
  new FileDropFilter(*frame_);
  ListenForShellOpenRequests(*frame_, requestServer);  // none when another window has the name
  // Without a document the form on top is ready to be typed into, numbered and dated.
  if (given.empty()) frame_->StartWithNewDocument();
  frame_->FocusPane(PaneKind::FormPane);
  ShowBankDirectoryInStatusBar(*frame_);
  if (!socketProblem.isEmpty()) frame_->ShowStatusMessage(socketProblem);
  return true;
}

void Application::OfferFirstStartSteps() {
  // Once the window is on screen, so that the step stands over it.
  if (frame_ && frame_->IsFirstStart())
    QTimer::singleShot(0, frame_.get(), [frame = frame_.get()] { frame->OfferOwnOrganisation(); });
}

int Application::ExitInstance() {
  recent_.reset();
  frame_.reset();
  directory_.reset();
  singleTaxPayment_.reset();
  return 0;
}

void Application::RegisterWithDesktop() {
  // The package registers the program system-wide.
  if (places_.IsInstalledLayout()) return;
  DesktopRegistration registration;
  registration.dataHome = DesktopDataHome();
  registration.program = ToFilePath(applicationFilePath());
  registration.iconPicture = ProgramIconPicture;
  RegisterDocumentType(registration);
}
