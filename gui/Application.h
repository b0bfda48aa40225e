#pragma once
// The application object of the window program: the settings path, the desktop
// registration of .kyd, the recent-document list and the main window with its document.

#include <QApplication>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <vector>
#include <optional>

#include "core/DataPlaces.h"
#include "core/Settings.h"

class BankDirectory;
struct SingleTaxPaymentRules;
class MainWindow;
class RecentDocuments;

class Application : public QApplication {
  Q_OBJECT
 public:
  // The places of the program's files come from the executable, as the headless commands'
  // do.
  Application(int& argc, char** argv);
  ~Application() override;

  // The running application object, or none.
  static Application* Instance();
  // The caption of messages that bring none of their own.
  static QString AppName();
  // The program's version as the build gives it ("2.0"); About and --version show it.
  static QString Version();
  // The support library's messages as message boxes over the active window.
  static void UseMessageBoxes();

  // Starts the window program: profile, settings path, recent
  // list, desktop registration, the directory of banks and the single tax payment's rules,
  // then the main window, with the first of `documents` opened
  // in it. False when the window or that document could not be had (the reason has been
  // shown); the program then ends. May run again once the previous window was closed.
  bool InitInstance(const QStringList& documents);
  // The same with the document's path as the system gave it (a name that is not UTF-8 too).
  bool InitInstance(const std::vector<std::filesystem::path>& documents);
  // At a first start, the steps that set the program up (MainWindow::OfferOwnOrganisation),
  // run over the window as soon as the event loop shows it.
  void OfferFirstStartSteps();
  // Releases what the start took; the window, when still there, goes first.
  int ExitInstance();
  // The last start handed its document to a window already running and showed none.
  bool ForwardedToRunningWindow() const { return forwarded_; }

  MainWindow* MainFrame() const { return frame_.get(); }
  RecentDocuments* RecentFiles() const { return recent_.get(); }
  const std::filesystem::path& SettingsPath() const { return settingsPath_; }

  // The places of the program's files the next start uses: the executable's unless this was
  // called (tests keep theirs in a temporary folder).
  const DataPlaces& Places() const { return places_; }
  void UseDataPlaces(DataPlaces places) { places_ = std::move(places); }

  // Where the application profile lives; its standard place under $XDG_CONFIG_HOME
  // unless this was called (tests keep theirs in a temporary folder).
  void UseApplicationProfile(std::filesystem::path file) { profilePath_ = std::move(file); }

 private:
  void RegisterWithDesktop();

  DataPlaces places_;
  std::optional<std::filesystem::path> profilePath_;
  // Made at each start from profilePath_, before what reads it.
  std::optional<ApplicationProfile> profile_;
  std::filesystem::path settingsPath_;
  std::unique_ptr<RecentDocuments> recent_;
  // Made at each start, before the window that uses it.
  std::unique_ptr<BankDirectory> directory_;
  std::unique_ptr<SingleTaxPaymentRules> singleTaxPayment_;  // none without voc/enp.ini
  std::unique_ptr<MainWindow> frame_;
  bool forwarded_ = false;
};
