#include "qt/RussianQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>
#include <iterator>

namespace {

// Texts Qt 6 moved to contexts of their own after its Russian translation was made, and the
// button of a question about unsaved changes, which Qt's translation calls «Отклонить»
// where Russian programs say «Не сохранять». Each is looked up here first, everything else
// falls through to Qt's translation.
struct MissingText {
  const char* context;
  const char* source;
  const char* russian;
};

constexpr MissingText kMissingTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "File Folder", "Папка"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "Alias", "Псевдоним"},
    {"QAbstractFileIconProvider", "Shortcut", "Ярлык"},
    {"QPlatformTheme", "Discard", "Не сохранять"},
};

class MissingQtTexts : public QTranslator {
 public:
  explicit MissingQtTexts(QObject* parent) : QTranslator(parent) { setObjectName(QStringLiteral("vyr_qt_missing_ru")); }

  QString translate(const char* context, const char* source, const char*, int) const override {
    if (context == nullptr || source == nullptr) return {};
    for (const MissingText& text : kMissingTexts)
      if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, source) == 0)
        return QString::fromUtf8(text.russian);
    return {};
  }

  bool isEmpty() const override { return false; }
};

const QString kQtTranslationName = QStringLiteral("qtbase_ru");

}  // namespace

bool UseRussianQtTexts(QCoreApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  if (auto* installed = app.findChild<QTranslator*>(kQtTranslationName, Qt::FindDirectChildrenOnly))
    return !installed->isEmpty();
  auto* qtTranslation = new QTranslator(&app);
  qtTranslation->setObjectName(kQtTranslationName);
  const bool loaded = qtTranslation->load(kQtTranslationName, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (loaded) QCoreApplication::installTranslator(qtTranslation);
  // Installed last, so asked first.
  QCoreApplication::installTranslator(new MissingQtTexts(&app));
  return loaded;
}
