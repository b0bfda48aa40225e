#pragma once
// Where the program writes each kind of file.

#include <filesystem>
#include <system_error>

enum class DataKind { History, BankDirectories, Journal, Groups, Gallery };

// The folder the program writes files of this kind to (not created here).
std::filesystem::path DataFolderFor(DataKind kind);

// Makes the folder of this kind with any missing parents; an empty code when it exists
// as a folder afterwards.
std::error_code CreateDataFolder(DataKind kind);
