#include "gui/widgets/WholeTitles.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

constexpr const char* kWidenedProperty = "titleWidened";

class TitleWidthFilter : public QObject {
 public:
  explicit TitleWidthFilter(QObject* owner) : QObject(owner) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QDialog*>(target);
    if (dialog == nullptr || !dialog->isWindow() || dialog->windowTitle().isEmpty()) return false;
    const int needed = TitleBarWidth(dialog->windowTitle(), dialog->font());
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
      // A message box sizes itself to its layout as it is shown: a spacer as wide as the
      // title widens it, added once.
      auto* grid = qobject_cast<QGridLayout*>(box->layout());
      if (grid == nullptr || box->property(kWidenedProperty).toBool()) return false;
      const QMargins margins = grid->contentsMargins();
      grid->addItem(new QSpacerItem(needed - margins.left() - margins.right(), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                    grid->rowCount(), 0, 1, grid->columnCount());
      box->setProperty(kWidenedProperty, true);
      return false;
    }
    if (dialog->width() < needed && dialog->maximumWidth() >= needed) dialog->resize(needed, dialog->height());
    return false;
  }
};

}  // namespace

int TitleBarWidth(const QString& title, const QFont& font) {
  QFont bold = font;
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  // The icon, the buttons (minimize, maximize, close) and the bar's margins: some eight
  // heights of a line.
  return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

void KeepDialogTitlesWhole(QObject* owner) { new TitleWidthFilter(owner); }
