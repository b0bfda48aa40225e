#include "gui/widgets/RussianFileDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <array>

namespace {

// The columns of Qt's file list.
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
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

// Gives each file dialog its Russian list as it is shown, before it is on the screen (its
// Polish event comes while it is still being made, before it is known as a file dialog).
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
  // Qt sizes the columns for its own short times: the time and the size are shown whole,
  // the name takes the rest of a dialog wide enough for all four.
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (list == nullptr) return;
  const QFontMetrics metrics = list->fontMetrics();
  const int padding = metrics.averageCharWidth() * 3;
  QHeaderView& header = *list->header();
  header.resizeSection(kTimeColumn, metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + padding);
  header.resizeSection(kSizeColumn, metrics.horizontalAdvance(QStringLiteral("000,0 КБ")) + padding);
  header.resizeSection(kTypeColumn, metrics.horizontalAdvance(QStringLiteral("Платежный документ KYD")) + padding);
  // Room for the places beside the list and a name as wide as two times.
  const int wanted = header.sectionSize(kSizeColumn) + header.sectionSize(kTypeColumn) + header.sectionSize(kTimeColumn) * 5;
  if (dialog.width() < wanted) {
    const QRect screen = dialog.screen() != nullptr ? dialog.screen()->availableGeometry() : QRect();
    dialog.resize(screen.isValid() ? std::min(wanted, screen.width() * 9 / 10) : wanted, dialog.height());
  }
  // Once the list has its width: the name takes what the other columns leave, a third of the
  // list at least, the type giving way on a narrow screen, so that the time stays in view.
  QTimer::singleShot(0, list, [list, padding, folder = metrics.horizontalAdvance(QStringLiteral("Папка"))] {
    QHeaderView& header = *list->header();
    const int width = list->viewport()->width();
    const int fixed = header.sectionSize(kSizeColumn) + header.sectionSize(kTimeColumn);
    const int name = std::max(width / 3, width - fixed - header.sectionSize(kTypeColumn));
    if (name + fixed + header.sectionSize(kTypeColumn) > width)
      header.resizeSection(kTypeColumn, std::max(folder + padding, width - fixed - name));
    header.resizeSection(kNameColumn, name);
  });
}

void UseRussianFileDialogs(QApplication& app) {
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  if (app.findChild<QObject*>(kWatcherName, Qt::FindDirectChildrenOnly) != nullptr) return;
  app.installEventFilter(new FileDialogWatcher(&app));
}
