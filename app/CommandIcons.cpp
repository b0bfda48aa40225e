#include "CommandIcons.h"

#include <QFile>

#include <algorithm>

#include "AppDialog.h"
#include "FileAccess.h"
#include "QtText.h"


namespace {

QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

const QString kLargestProgramIcon = QStringLiteral(":/icons/program/256.png");

}  // namespace

const std::vector<std::string_view>& ShippedCommandIconNames() {
  static const std::vector<std::string_view> names = {
      "document-new", "document-open",  "document-save",       "edit-cut",               "edit-copy",
      "edit-paste",   "document-print", "document-properties", "accessories-dictionary", "go-previous",
      "go-next",      "accessories-text-editor", "help-contents", "help-about", "tax-payment",
  };
  return names;
}

QIcon CommandIcon(std::string_view themeName) {
  InitAppResources();
  QIcon shipped;
  const auto& names = ShippedCommandIconNames();
  if (std::find(names.begin(), names.end(), themeName) != names.end()) {
    for (const char* size : {"16", "32"})
      shipped.addFile(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), ToQt(themeName)));
  }
  return QIcon::fromTheme(ToQt(themeName), shipped);
}

QIcon ProgramIcon() {
  InitAppResources();
  QIcon icon;
  for (const char* size : {"16", "32", "48", "256"})
    icon.addFile(QStringLiteral(":/icons/program/%1.png").arg(QLatin1String(size)));
  return icon;
}

bool WriteProgramIconFile(const std::filesystem::path& file) {
  InitAppResources();
  QFile source(kLargestProgramIcon);
  if (!source.open(QIODevice::ReadOnly)) return false;
  const QByteArray picture = source.readAll();
  return !ReplaceFileContents(file, std::string_view(picture.constData(), static_cast<std::size_t>(picture.size())));
}
