#include "core/DataPlaces.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/FileAccess.h"

namespace fs = std::filesystem;

namespace {

fs::path RunningExecutableFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : executable.parent_path();
}

fs::path InstalledShareFolder(const fs::path& executableFolder) {
  return executableFolder.parent_path() / "share" / "vyr";
}

bool IsInstalledExecutableFolder(const fs::path& executableFolder) {
  std::error_code error;
  return executableFolder.filename() == "bin" && fs::is_directory(InstalledShareFolder(executableFolder), error);
}

fs::path HomeFolderOf(const fs::path& programFolder) {
  const char* home = std::getenv("VYR_HOME");
  if (home != nullptr && *home != '\0') return fs::path(home);
  return programFolder;
}

const char* FolderName(DataKind kind) {
  switch (kind) {
    case DataKind::History: return "hist";
    case DataKind::BankDirectories: return "banks";
    case DataKind::Journal: return "journal";
    case DataKind::Groups: return "groups";
    case DataKind::Gallery: return "gallery";
    case DataKind::Organisations: return "organisations";
  }
  return "";
}

}  // namespace

DataPlaces::DataPlaces(fs::path programFolder) : DataPlaces(programFolder, HomeFolderOf(programFolder)) {}

DataPlaces::DataPlaces(fs::path programFolder, fs::path homeFolder)
    : DataPlaces(programFolder, std::move(homeFolder), programFolder, false) {}

DataPlaces::DataPlaces(fs::path programFolder, fs::path homeFolder, fs::path shippedFolder, bool installed)
    : programFolder_(std::move(programFolder)),
      homeFolder_(std::move(homeFolder)),
      shippedFolder_(std::move(shippedFolder)),
      installed_(installed) {}

DataPlaces DataPlaces::AtStart(const fs::path& executableFolder) {
  if (!IsInstalledExecutableFolder(executableFolder)) return DataPlaces(executableFolder);
  // Installed, the program reads its shipped data where the package put it and keeps
  // vocabularies, history and settings in the user's data folder.
  const fs::path userData = UserDataFolder();
  DataPlaces places(userData, HomeFolderOf(userData), InstalledShareFolder(executableFolder), true);
  places.PrepareUserDataFolder();
  return places;
}

DataPlaces DataPlaces::OfRunningProgram() { return AtStart(RunningExecutableFolder()); }

bool DataPlaces::GoToHomeFolder() const {
  if (homeFolder_.empty()) return false;
  std::error_code ec;
  fs::current_path(homeFolder_, ec);
  return !ec;
}

fs::path DataPlaces::FolderFor(DataKind kind) const { return programFolder_ / FolderName(kind); }

std::error_code DataPlaces::CreateFolder(DataKind kind) const {
  std::error_code error;
  const fs::path folder = FolderFor(kind);
  fs::create_directories(folder, error);
  if (!error && !fs::is_directory(folder, error) && !error) error = std::make_error_code(std::errc::not_a_directory);
  return error;
}

bool DataPlaces::PrepareUserDataFolder() const {
  if (!installed_) return true;
  const fs::path& folder = programFolder_;
  std::error_code error;
  if (folder.empty() || (fs::create_directories(folder / "voc", error), error)) return false;
  fs::create_directories(folder / "hist", error);
  for (const auto& entry : fs::directory_iterator(shippedFolder_ / "voc", error)) {
    if (!entry.is_regular_file()) continue;
    const fs::path copy = folder / "voc" / entry.path().filename();
    std::error_code exists;
    if (fs::exists(copy, exists)) continue;
    std::error_code readError;
    if (const auto bytes = ReadWholeFile(entry.path(), readError)) ReplaceFileContents(copy, *bytes);
  }
  return true;
}

namespace {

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

}  // namespace

fs::path UserDataFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && fs::path(data).is_absolute())
    return fs::path(data) / "vyr";
  if (const fs::path home = HomeOfUser(); !home.empty()) return home / ".local" / "share" / "vyr";
  return {};
}

std::string DataPlaces::Problem() const {
  if (!installed_ || !programFolder_.empty()) return {};
  return std::string("не задана папка для данных программы: нет ни XDG_DATA_HOME, ни HOME, ни домашней папки "
                     "пользователя в системе"_w);
}
