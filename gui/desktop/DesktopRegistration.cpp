#include "gui/desktop/DesktopRegistration.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstdlib>
#include <optional>
#include <system_error>

#include "core/FileAccess.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRegistrationName = "vyr";

// The file's bytes, or nothing when it is missing or unreadable.
std::optional<std::string> CurrentContents(const fs::path& file) {
  std::error_code error;
  return ReadWholeFile(file, error);
}

// True when the file now holds `bytes` because this call wrote them.
bool WriteWhenDifferent(const fs::path& file, std::string_view bytes) {
  if (const auto current = CurrentContents(file); current && *current == bytes) return false;
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) return false;
  return !ReplaceFileContents(file, bytes);
}

// A string value of a desktop entry: backslashes doubled, control characters as escapes.
std::string EscapeDesktopValue(std::string_view text) {
  std::string value;
  for (const char c : text) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\t': value += "\\t"; break;
      case '\r': value += "\\r"; break;
      default: value += c;
    }
  }
  return value;
}

}  // namespace

fs::path DesktopDataHome() {
  // A relative $XDG_DATA_HOME is to be ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && fs::path(data).is_absolute())
    return data;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return fs::path(home) / ".local" / "share";
}

void RunDesktopToolDetached(std::string_view tool, const fs::path& folder) {
  const QString program = QStandardPaths::findExecutable(QString::fromUtf8(tool.data(), qsizetype(tool.size())));
  if (program.isEmpty()) return;
  QProcess process;
  process.setProgram(program);
  process.setArguments({QString::fromStdString(folder.string())});
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.startDetached();
}

fs::path MimePackageFile(const fs::path& dataHome) {
  return dataHome / "mime" / "packages" / (std::string(kRegistrationName) + ".xml");
}

fs::path DesktopEntryFile(const fs::path& dataHome) {
  return dataHome / "applications" / (std::string(kRegistrationName) + ".desktop");
}

fs::path ProgramIconFile(const fs::path& dataHome) {
  return dataHome / "icons" / "hicolor" / "256x256" / "apps" / (std::string(kRegistrationName) + ".png");
}

std::string MimePackageText() {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"";
  text += kDocumentMimeType;
  text +=
      "\">\n"
      "    <comment>KYD Document</comment>\n"
      "    <comment xml:lang=\"ru\">Платежный документ KYD</comment>\n"
      "    <icon name=\"";
  text += kRegistrationName;
  text +=
      "\"/>\n"
      "    <glob pattern=\"*.kyd\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  return text;
}

std::string QuoteExecArgument(std::string_view argument) {
  // Inside the quotes ", `, $ and \ take a backslash; a lone % would start a field code.
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return EscapeDesktopValue(quoted);
}

namespace {

std::string DesktopEntryWith(std::string_view exec, std::string_view icon) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Ky Платежные документы\n"
      "Comment=Платежное поручение и платежное требование\n"
      "Exec=";
  text += exec;
  text += " %f\n";
  if (!icon.empty()) text += "Icon=" + EscapeDesktopValue(icon) + "\n";
  text += "MimeType=";
  text += kDocumentMimeType;
  text +=
      ";\n"
      "Terminal=false\n"
      "Categories=Office;Finance;\n";
  return text;
}

}  // namespace

std::string DesktopEntryText(const fs::path& program, const fs::path& icon) {
  return DesktopEntryWith(QuoteExecArgument(program.string()), icon.string());
}

std::string InstalledDesktopEntryText() { return DesktopEntryWith(kRegistrationName, kRegistrationName); }

std::vector<fs::path> RegisterDocumentType(const DesktopRegistration& registration) {
  std::vector<fs::path> written;
  if (registration.dataHome.empty()) return written;
  try {
    const fs::path mime = MimePackageFile(registration.dataHome);
    const bool mimeChanged = WriteWhenDifferent(mime, MimePackageText());
    if (mimeChanged) written.push_back(mime);

    const fs::path icon = ProgramIconFile(registration.dataHome);
    if (const auto picture = registration.iconPicture ? registration.iconPicture() : std::nullopt;
        picture && WriteWhenDifferent(icon, *picture))
      written.push_back(icon);
    std::error_code error;
    const bool haveIcon = fs::is_regular_file(icon, error);

    const fs::path entry = DesktopEntryFile(registration.dataHome);
    const bool entryChanged =
        WriteWhenDifferent(entry, DesktopEntryText(registration.program, haveIcon ? icon : fs::path()));
    if (entryChanged) written.push_back(entry);

    if (registration.runTool && mimeChanged) registration.runTool("update-mime-database", mime.parent_path().parent_path());
    if (registration.runTool && entryChanged) registration.runTool("update-desktop-database", entry.parent_path());
  } catch (const std::exception&) {
    // The registration is a convenience: a start never fails for it.
  }
  return written;
}
