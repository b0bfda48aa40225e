#pragma once
// The program's command line, shared by the headless start and the window: its options,
// which command they ask for, the file names as the system gave them and the usage errors.
// Qt Core only, so that a headless command starts without the GUI libraries.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/ExchangeCommandLine.h"

class ApplicationProfile;
class BankDirectory;
class DataPlaces;

class QCoreApplication;

// What the command line asks for, in the order the options take precedence.
enum class ProgramCommand {
  Window, Help, Version, Organisations, Reindex, Statement, Report, Exchange, Check, ImportBanks, Pdf, Print, OfficeInit, OfficePush
};

class ProgramCommandLine {
 public:
  ProgramCommandLine();
  ProgramCommandLine(const ProgramCommandLine&) = delete;
  ProgramCommandLine& operator=(const ProgramCommandLine&) = delete;

  // Parses the arguments (the program's name first); on failure, the exit code of the usage
  // error, its reason printed. `app` given: Qt's own reasons are translated first. Qt's own
  // options (-platform, -style...) are passed over, as the GUI application takes them.
  std::optional<int> Parse(const QStringList& arguments, QCoreApplication* app = nullptr);
  // The same without a word: true when the arguments can be used.
  bool Accepts(const QStringList& arguments);
  ProgramCommand Asked() const;
  // --help or --version asked: the text printed and the program ended (exit 0); otherwise
  // returns. `translated`: Qt's Russian texts are installed already. The version names the
  // directory of banks of `places`.
  void ShowHelpOrVersion(QCoreApplication& app, const DataPlaces& places, bool translated = true);
  // The exit code of a headless command run with this command line (not the window nor the
  // PDF, which need the GUI) on the files of `places` with the settings of `profile`.
  // `argc`/`argv` give the raw file names. In HeadlessCommands.cpp.
  int RunHeadless(int argc, char* argv[], const DataPlaces& places, const ApplicationProfile& profile) const;
  // --check of the documents given; options of a command without the command (exit 2).
  int RunCheck(int argc, char* argv[], const DataPlaces& places, const ApplicationProfile& profile) const;
  static int NoCommand();

  // The positional arguments as file names with the bytes the system gave them.
  std::vector<std::filesystem::path> Documents(int argc, char* argv[]) const;
  // --pdf: the output file and the copies; a usage error's exit code when they are wrong.
  struct PdfOptions {
    std::filesystem::path pdf;
    std::optional<int> copies;
  };
  std::optional<PdfOptions> Pdf(int argc, char* argv[], int* usageExit) const;
  // --print: the printer (UTF-8) and the copies; a usage error's exit code when they are wrong.
  struct PrintOptions {
    std::optional<std::string> printer;
    std::optional<int> copies;
  };
  std::optional<PrintOptions> Print(int* usageExit) const;

  // --organisation with a command that takes none: the usage error's exit code.
  std::optional<int> MisplacedOrganisation() const;
  // The organisation --organisation names (UTF-8); empty when not given.
  std::string OrganisationWanted() const;

  // True when one of the program's own options was given.
  bool AnyOptionSet() const { return !parser_.optionNames().isEmpty(); }

 private:
  // --copies as given (nullopt without it); false after a usage error, `usageExit` set.
  bool ReadCopies(std::optional<int>& copies, int* usageExit) const;

  QCommandLineParser parser_;
  QCommandLineOption check_;
  QCommandLineOption json_;
  QCommandLineOption pdf_;
  QCommandLineOption copies_;
  QCommandLineOption print_;
  QCommandLineOption printer_;
  QCommandLineOption importBanks_;
  QCommandLineOption statement_;
  QCommandLineOption reindex_;
  QCommandLineOption report_;
  QCommandLineOption csv_;
  QCommandLineOption organisations_;
  QCommandLineOption organisation_;
  QCommandLineOption officeInit_;
  QCommandLineOption officePush_;
  std::optional<ExchangeCommandLine> exchange_;
};

// True when the arguments ask for a command rather than the window: any "--" option, -h or -v.
// Decided from the raw arguments, before any application object exists.
bool WantsHeadless(int argc, char* argv[]);

// A file name from the command line as its bytes came: Qt's argument list turns bytes
// that are not UTF-8 into replacement characters, which name no file.
std::filesystem::path RawPath(const QString& decoded, int argc, char* argv[]);

// A usage error: its reason in Russian on stderr; returns exit 2.
int UsageError(const std::string& reason);

// Qt's own texts (the parser's errors and help, the standard dialogs) in Russian.
void InstallQtTranslation(QCoreApplication& app);

// Headless runs print only what the command has to say: Qt's note about a missing
// runtime directory is dropped, everything else still reaches stderr.
void QuietHeadlessMessages(QtMsgType type, const QMessageLogContext& context, const QString& message);

// The program's version as the build gives it ("2.0").
QString ProgramVersion();
// The program's name as messages and the files it writes give it (Windows-1251).
std::string_view ProgramName();
// The directory of banks the program uses: the one imported into the data folder for
// directories, or voc/bnkseek.dbf of the home folder. The window and the check command
// each load it once at their start, so that both give the same verdict.
BankDirectory LoadProgramBankDirectory(const DataPlaces& places);
// "\n" and the summary of the directory (UTF-8), for the version text.
std::string BankDirectoryVersionLine(const BankDirectory& directory);
