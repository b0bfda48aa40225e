#include "gui/desktop/CommandIcons.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPixmap>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/widgets/AppDialog.h"
#include "core/FileAccess.h"
#include "gui/desktop/IconThemeCache.h"
#include "qt/QtText.h"


namespace {

QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

const QString kLargestProgramIcon = QStringLiteral(":/icons/program/256.png");

// A PNG picture of the program's own, read by Qt's PNG reader: a file read with its format
// left to be found loads every image plugin there is to ask each whether it reads PNG.
QPixmap ShippedPicture(const QString& file) {
  QImageReader reader(file, "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

// The themes an icon is looked for in, in Qt's order: the desktop's, the ones it inherits
// from, the fallback, hicolor.
QStringList ThemeChain() {
  QStringList chain;
  QStringList pending = {QIcon::themeName()};
  while (!pending.isEmpty()) {
    const QString theme = pending.takeFirst();
    if (theme.isEmpty() || chain.contains(theme)) continue;
    chain.append(theme);
    for (const QString& path : QIcon::themeSearchPaths()) {
      QFile index(path + QLatin1Char('/') + theme + QStringLiteral("/index.theme"));
      if (!index.open(QIODevice::ReadOnly)) continue;
      while (!index.atEnd()) {
        const QByteArray line = index.readLine().trimmed();
        if (line.startsWith("Inherits="))
          for (const QByteArray& parent : line.mid(9).split(','))
            pending.append(QString::fromUtf8(parent.trimmed()));
      }
      break;
    }
  }
  for (const QString& fallback : {QIcon::fallbackThemeName(), QStringLiteral("hicolor")})
    if (!fallback.isEmpty() && !chain.contains(fallback)) chain.append(fallback);
  return chain;
}

// Where the pictures of the theme chain are: the caches of the folders that keep a current
// one (Qt reads them too), the names in the folders that do not, and the fallback folders'
// names. One look at each folder, in place of Qt's probe of every folder a theme names for
// every name looked up, and again for each shorter name it then tries.
class ThemeIconIndex {
 public:
  ThemeIconIndex() = default;
  explicit ThemeIconIndex(const QStringList& chain) {
    for (const QString& theme : chain)
      for (const QString& path : QIcon::themeSearchPaths()) {
        const QString folder = path + QLatin1Char('/') + theme;
        if (!UseCache(folder)) List(folder, QDirIterator::Subdirectories);
      }
    for (const QString& path : QIcon::fallbackSearchPaths()) List(path, QDirIterator::NoIteratorFlags);
  }

  bool Has(const QString& name) const {
    if (listed_.contains(name)) return true;
    const std::string key = name.toStdString();
    return std::any_of(caches_.begin(), caches_.end(), [&key](const IconThemeCache& cache) { return cache.Has(key); });
  }

 private:
  // A cache older than its folder is out of date, and Qt then probes the folder.
  bool UseCache(const QString& folder) {
    if (folder.startsWith(QLatin1Char(':'))) return false;
    const std::filesystem::path place = ToFilePath(folder);
    std::error_code error;
    const auto cacheTime = std::filesystem::last_write_time(place / "icon-theme.cache", error);
    if (error) return false;
    const auto folderTime = std::filesystem::last_write_time(place, error);
    if (error || cacheTime < folderTime) return false;
    auto bytes = ReadWholeFile(place / "icon-theme.cache", error);
    if (!bytes) return false;
    IconThemeCache cache(std::move(*bytes));
    if (!cache.Valid()) return false;
    caches_.push_back(std::move(cache));
    return true;
  }

  void List(const QString& folder, QDirIterator::IteratorFlags flags) {
    QDirIterator files(folder, QDir::Files, flags);
    while (files.hasNext()) {
      const QString file = files.nextFileInfo().fileName();
      const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
      if (dot > 0) listed_.insert(file.left(dot));
    }
  }

  QSet<QString> listed_;
  std::vector<IconThemeCache> caches_;
};

// What the icons are resolved against; a change of theme or of its folders resolves them anew.
QString ThemeKey() {
  return QIcon::themeName() + QLatin1Char('\n') + QIcon::fallbackThemeName() + QLatin1Char('\n') +
         QIcon::themeSearchPaths().join(QLatin1Char(':')) + QLatin1Char('\n') +
         QIcon::fallbackSearchPaths().join(QLatin1Char(':'));
}

QIcon ShippedCommandIcon(std::string_view name) {
  QIcon shipped;
  const auto& names = ShippedCommandIconNames();
  if (std::find(names.begin(), names.end(), name) != names.end()) {
    for (const char* size : {"16", "32"})
      shipped.addPixmap(ShippedPicture(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), ToQt(name))));
  }
  return shipped;
}

}  // namespace

const std::vector<std::string_view>& ShippedCommandIconNames() {
  static const std::vector<std::string_view> names = {
      "document-new", "document-open",  "document-save",       "edit-cut",               "edit-copy",
      "edit-paste",   "document-print", "document-properties", "accessories-dictionary", "go-previous",
      "go-next",      "accessories-text-editor", "help-contents", "help-about", "tax-payment",
      "qr-payment",
  };
  return names;
}

QIcon CommandIcon(std::string_view themeName) {
  InitAppResources();
  static QString resolvedFor;
  static ThemeIconIndex inTheme;
  static QHash<QString, QIcon> icons;
  if (const QString key = ThemeKey(); key != resolvedFor) {
    resolvedFor = key;
    inTheme = ThemeIconIndex(ThemeChain());
    icons.clear();
  }
  const QString name = ToQt(themeName);
  if (const auto known = icons.constFind(name); known != icons.constEnd()) return *known;
  // Qt looks only for the names a theme has; the others take the shipped picture at once.
  QIcon icon = ShippedCommandIcon(themeName);
  if (inTheme.Has(name)) icon = QIcon::fromTheme(name, icon);
  icons.insert(name, icon);
  return icon;
}

QIcon ProgramIcon() {
  InitAppResources();
  QIcon icon;
  for (const char* size : {"16", "32", "48", "256"})
    icon.addPixmap(ShippedPicture(QStringLiteral(":/icons/program/%1.png").arg(QLatin1String(size))));
  return icon;
}

std::optional<std::string> ProgramIconPicture() {
  InitAppResources();
  QFile source(kLargestProgramIcon);
  if (!source.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray picture = source.readAll();
  return std::string(picture.constData(), static_cast<std::size_t>(picture.size()));
}
