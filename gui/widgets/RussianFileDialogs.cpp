#include "gui/widgets/RussianFileDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

#include <array>

namespace {

// The columns of Qt's file list.
constexpr int kSizeColumn = 1;
constexpr int kTimeColumn = 3;

// «6 Б», «4,9 КБ», «1,2 МБ»: units of 1024 with the Russian letters, as file managers in
// Russian write them.
QString RussianFileSize(qint64 bytes) {
  static const std::array<const char*, 5> kUnits = {"Б", "КБ", "МБ", "ГБ", "ТБ"};
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  if (bytes < 1024) return russian.toString(bytes) + QStringLiteral(" ") + QString::fromUtf8(kUnits[0]);
  double size = static_cast<double>(bytes);
  std::size_t unit = 0;
  while (size >= 1024 && unit + 1 < kUnits.size()) {
    size /= 1024;
    ++unit;
  }
  return russian.toString(size, 'f', size < 10 ? 1 : 0) + QStringLiteral(" ") + QString::fromUtf8(kUnits[unit]);
}

class RussianFileList : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && (index.column() == kSizeColumn || index.column() == kTimeColumn)) {
      if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
        const QModelIndex source = mapToSource(index);
        if (index.column() == kTimeColumn) {
          const QDateTime time = files->lastModified(source);
          return time.isValid() ? QLocale(QLocale::Russian, QLocale::Russia).toString(time, QStringLiteral("dd.MM.yyyy HH:mm"))
                                : QString();
        }
        return files->isDir(source) ? QString() : RussianFileSize(files->size(source));
      }
    }
    return QIdentityProxyModel::data(index, role);
  }
};

const QString kWatcherName = QStringLiteral("vyr_russian_file_dialogs");

// Gives each file dialog its Russian list as it is shown, before it is on the screen (a
// dialog is polished while it is still being made, as a QDialog, too early to be known).
class FileDialogWatcher : public QObject {
 public:
  explicit FileDialogWatcher(QObject* parent) : QObject(parent) { setObjectName(kWatcherName); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) ShowFileListInRussian(*dialog);
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void ShowFileListInRussian(QFileDialog& dialog) {
  // A native dialog has no list of Qt's to show, and speaks the desktop's language.
  if (!dialog.testOption(QFileDialog::DontUseNativeDialog)) dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dynamic_cast<RussianFileList*>(dialog.proxyModel()) != nullptr) return;
  dialog.setProxyModel(new RussianFileList(&dialog));
}

void UseRussianFileDialogs(QApplication& app) {
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  if (app.findChild<QObject*>(kWatcherName, Qt::FindDirectChildrenOnly) != nullptr) return;
  app.installEventFilter(new FileDialogWatcher(&app));
}
