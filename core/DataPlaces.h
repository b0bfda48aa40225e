#pragma once
// Where the program's files are. The build lays out one program folder that holds both
// the shipped data and what the program writes. An installed program (PREFIX/bin/vyr)
// reads its shipped data from PREFIX/share/vyr and writes everything else under
// $XDG_DATA_HOME/vyr (default ~/.local/share/vyr), which is then its program folder.

#include <filesystem>
#include <string>
#include <system_error>

enum class DataKind { History, BankDirectories, Journal, Groups, Gallery };

// The folder the program writes files of this kind to (not created here).
std::filesystem::path DataFolderFor(DataKind kind);

// Makes the folder of this kind with any missing parents; an empty code when it exists
// as a folder afterwards.
std::error_code CreateDataFolder(DataKind kind);

// PREFIX/share/vyr when installed, otherwise the executable's folder.
std::filesystem::path ShippedDataFolder();
// True for PREFIX/bin/vyr with PREFIX/share/vyr beside it.
bool IsInstalledLayout();
// $XDG_DATA_HOME/vyr, or ~/.local/share/vyr: the folder an installed program writes to. Only
// absolute paths count; without HOME the home of the user's account is taken. Empty when
// there is none.
std::filesystem::path UserDataFolder();
// Why an installed program has no folder to write its data to (Windows-1251); empty when it has.
std::string DataPlaceProblem();

// An installed program's start: the user's data folder is made and the shipped
// vocabularies and bank directory copied into its voc/ where the user has none yet (a
// user's own copy is never replaced). Nothing to do for the build's program folder.
// False when the folder could not be made.
bool PrepareUserDataFolder();

// The start of every run, window or command: the program directory is the executable's
// folder; an installed program prepares the user's data folder and works in it.
void SettleProgramDirectory();

// The executable's folder the answers are given for (default: the running program's).
void SetExecutableFolderForDataPlaces(std::filesystem::path folder);

// The vocabularies and the bank directory the program uses and edits: voc/ in the program
// folder (for an installed program, the user's data folder once the start has made it).
std::filesystem::path VocabularyFolder();
