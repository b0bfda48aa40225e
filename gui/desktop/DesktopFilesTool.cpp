// Writes the desktop entry and the MIME package that the installed program ships, from
// the same texts the build's program registers for its user: `vyr_desktop_files DIR`.

#include <filesystem>
#include <iostream>

#include "gui/desktop/DesktopRegistration.h"
#include "core/FileAccess.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vyr_desktop_files DIR\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Installed, the program is found on PATH and its icon in the icon theme.
  if (ReplaceFileContents(folder / "vyr.desktop", InstalledDesktopEntryText()) ||
      ReplaceFileContents(folder / "vyr.xml", MimePackageText())) {
    std::cerr << "vyr_desktop_files: cannot write into " << folder << '\n';
    return 1;
  }
  return 0;
}
