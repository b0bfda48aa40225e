#include "HelpViewer.h"

namespace {
std::filesystem::path& StoredHelpPath() {
  static std::filesystem::path path;
  return path;
}
}  // namespace

const std::filesystem::path& HelpFilePath() { return StoredHelpPath(); }
void SetHelpFilePath(std::filesystem::path path) { StoredHelpPath() = std::move(path); }
void ShowHelp(QWidget*) {}
void BeginContextHelp(QMainWindow*) {}
