#pragma once
// The document type .kyd made known to the user's desktop, the freedesktop.org way: a
// MIME type in a shared-mime-info package, a desktop entry that opens such files with
// this program, and the program's icon beside them, all under $XDG_DATA_HOME. Runs at
// every start; a file is written only when its content differs from what is there, and
// nothing is reported when the folder cannot be written.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kDocumentMimeType = "application/x-kyd";

// $XDG_DATA_HOME when set to an absolute path, otherwise ~/.local/share.
std::filesystem::path DesktopDataHome();

// Runs a desktop database tool (update-mime-database, update-desktop-database) on a folder
// without waiting for it.
using DesktopToolRunner = std::function<void(std::string_view tool, const std::filesystem::path& folder)>;
// The tool, when installed, started detached with its output discarded.
void RunDesktopToolDetached(std::string_view tool, const std::filesystem::path& folder);

struct DesktopRegistration {
  std::filesystem::path dataHome;  // where mime/, applications/ and icons/ live
  std::filesystem::path program;   // absolute path of the executable the entry starts
  // The program icon's PNG bytes; none (or no function): no icon.
  std::function<std::optional<std::string>()> iconPicture;
  DesktopToolRunner runTool = RunDesktopToolDetached;
};

// The files the registration keeps up to date.
std::filesystem::path MimePackageFile(const std::filesystem::path& dataHome);
std::filesystem::path DesktopEntryFile(const std::filesystem::path& dataHome);
std::filesystem::path ProgramIconFile(const std::filesystem::path& dataHome);

// Their contents (UTF-8).
std::string MimePackageText();
std::string DesktopEntryText(const std::filesystem::path& program, const std::filesystem::path& icon);
// The entry the package installs system-wide: the program and its icon by name.
std::string InstalledDesktopEntryText();
// One argument of an Exec line: quoted, with the characters that need it escaped, then
// escaped once more as a desktop entry string value, and with % doubled.
std::string QuoteExecArgument(std::string_view argument);

// Writes what differs and runs the database tools on the folders that changed. Returns the
// files written (none when everything was current or nothing could be written).
std::vector<std::filesystem::path> RegisterDocumentType(const DesktopRegistration& registration);
