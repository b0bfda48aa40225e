#pragma once
// Where the program's files are. The build lays out one program folder that holds both
// the shipped data and what the program writes. An installed program (PREFIX/bin/vyr)
// reads its shipped data from PREFIX/share/vyr and writes everything else under
// $XDG_DATA_HOME/vyr (default ~/.local/share/vyr), which is then its program folder.

#include <filesystem>
#include <string>
#include <system_error>

enum class DataKind { History, BankDirectories, Journal, Groups, Gallery, Organisations };

// The places of one run, settled once at its start and handed to what reads or writes files.
class DataPlaces {
 public:
  // The build's layout in `programFolder`: the shipped data is read and everything written
  // there. The home folder is $VYR_HOME when set and not empty, otherwise the program folder.
  explicit DataPlaces(std::filesystem::path programFolder);
  // The same with the home folder given.
  DataPlaces(std::filesystem::path programFolder, std::filesystem::path homeFolder);

  // The start of every run, window or command, for the executable in `executableFolder`:
  // the build's program folder, or for PREFIX/bin/vyr with PREFIX/share/vyr beside it the
  // user's data folder, prepared (see PrepareUserDataFolder) before it is used.
  static DataPlaces AtStart(const std::filesystem::path& executableFolder);
  // The same for the running executable (/proc/self/exe).
  static DataPlaces OfRunningProgram();

  // The folder the program writes to: the build's program folder, or the user's data folder.
  const std::filesystem::path& ProgramFolder() const { return programFolder_; }
  // The folder of the settings file vyr_l.ini and of voc/bnkseek.dbf.
  const std::filesystem::path& HomeFolder() const { return homeFolder_; }
  // Makes the home folder the process's current directory; false when it cannot.
  bool GoToHomeFolder() const;

  // The folder the program writes files of this kind to (not created here).
  std::filesystem::path FolderFor(DataKind kind) const;
  // Makes the folder of this kind with any missing parents; an empty code when it exists
  // as a folder afterwards.
  std::error_code CreateFolder(DataKind kind) const;
  // The vocabularies and the bank directory the program uses and edits: voc/ in the program folder.
  std::filesystem::path VocabularyFolder() const { return programFolder_ / "voc"; }

  // PREFIX/share/vyr when installed, otherwise the program folder.
  const std::filesystem::path& ShippedDataFolder() const { return shippedFolder_; }
  // True for PREFIX/bin/vyr with PREFIX/share/vyr beside it.
  bool IsInstalledLayout() const { return installed_; }

  // An installed program's start: the user's data folder is made and the shipped
  // vocabularies and bank directory copied into its voc/ where the user has none yet (a
  // user's own copy is never replaced). Nothing to do for the build's program folder.
  // False when the folder could not be made.
  bool PrepareUserDataFolder() const;

  // Why an installed program has no folder to write its data to (Windows-1251); empty when it
  // has. Nothing is then to be written, least of all where the command happens to run.
  std::string Problem() const;

 private:
  DataPlaces(std::filesystem::path programFolder, std::filesystem::path homeFolder, std::filesystem::path shippedFolder,
             bool installed);

  std::filesystem::path programFolder_;
  std::filesystem::path homeFolder_;
  std::filesystem::path shippedFolder_;
  bool installed_ = false;
};

// $XDG_DATA_HOME/vyr, or ~/.local/share/vyr: the folder an installed program writes to. Only
// absolute paths count; without HOME the home of the user's account is taken. Empty when
// there is none.
std::filesystem::path UserDataFolder();
