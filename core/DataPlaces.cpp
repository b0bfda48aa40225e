#include "core/DataPlaces.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "core/SupportLibrary.h"

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& ExecutableFolderStorage() {
  static std::optional<fs::path> folder;
  return folder;
}

fs::path ExecutableFolder() {
  auto& folder = ExecutableFolderStorage();
  if (!folder) {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    folder = error ? fs::path() : executable.parent_path();
  }
  return *folder;
}

// $HOME when it is an absolute path, otherwise the home of the user's account; empty when
// neither names a folder.
fs::path HomeOfUser() {
  if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry {};
  passwd* found = nullptr;
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (found == nullptr || found->pw_dir == nullptr || !fs::path(found->pw_dir).is_absolute()) return {};
  return found->pw_dir;
}

fs::path InstalledShareFolder() { return ExecutableFolder().parent_path() / "share" / "vyr"; }

const char* FolderName(DataKind kind) {
  switch (kind) {
    case DataKind::History: return "hist";
    case DataKind::BankDirectories: return "banks";
    case DataKind::Journal: return "journal";
    case DataKind::Groups: return "groups";
    case DataKind::Gallery: return "gallery";
  }
  return "";
}

}  // namespace

std::filesystem::path DataFolderFor(DataKind kind) { return GetProgramDirectory() / FolderName(kind); }

std::error_code CreateDataFolder(DataKind kind) {
  std::error_code error;
  const std::filesystem::path folder = DataFolderFor(kind);
  std::filesystem::create_directories(folder, error);
  if (!error && !std::filesystem::is_directory(folder, error) && !error)
    error = std::make_error_code(std::errc::not_a_directory);
  return error;
}

void SetExecutableFolderForDataPlaces(fs::path folder) {
  if (folder.empty())
    ExecutableFolderStorage().reset();
  else
    ExecutableFolderStorage() = std::move(folder);
}

bool IsInstalledLayout() {
  std::error_code error;
  return ExecutableFolder().filename() == "bin" && fs::is_directory(InstalledShareFolder(), error);
}

fs::path ShippedDataFolder() { return IsInstalledLayout() ? InstalledShareFolder() : ExecutableFolder(); }

fs::path UserDataFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && fs::path(data).is_absolute())
    return fs::path(data) / "vyr";
  if (const fs::path home = HomeOfUser(); !home.empty()) return home / ".local" / "share" / "vyr";
  return {};
}

std::string DataPlaceProblem() {
  if (!IsInstalledLayout() || !UserDataFolder().empty()) return {};
  return std::string("не задана папка для данных программы: нет ни XDG_DATA_HOME, ни HOME, ни домашней папки "
                     "пользователя в системе"_w);
}

bool PrepareUserDataFolder() {
  if (!IsInstalledLayout()) return true;
  const fs::path folder = UserDataFolder();
  std::error_code error;
  if (folder.empty() || (fs::create_directories(folder / "voc", error), error)) return false;
  fs::create_directories(folder / "hist", error);
  for (const auto& entry : fs::directory_iterator(ShippedDataFolder() / "voc", error)) {
    if (!entry.is_regular_file()) continue;
    const fs::path copy = folder / "voc" / entry.path().filename();
    std::error_code exists;
    if (fs::exists(copy, exists)) continue;
    std::error_code readError;
    if (const auto bytes = ReadWholeFile(entry.path(), readError)) ReplaceFileContents(copy, *bytes);
  }
  return true;
}

void SettleProgramDirectory() {
  SetProgramDirectory(ExecutableFolder());
  // Installed, the program reads its shipped data where the package put it and keeps
  // vocabularies, history and settings in the user's data folder.
  if (IsInstalledLayout()) {
    PrepareUserDataFolder();
    SetProgramDirectory(UserDataFolder());
  }
}

fs::path VocabularyFolder() { return GetProgramDirectory() / "voc"; }
