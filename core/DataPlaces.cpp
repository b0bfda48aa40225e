#include "DataPlaces.h"

#include "SupportLibrary.h"

namespace {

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
