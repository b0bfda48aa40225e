#include "gui/widgets/SearchLine.h"

#include <QEvent>
#include <QLineEdit>

namespace {

class ClearButtonOnShow : public QObject {
 public:
  explicit ClearButtonOnShow(QLineEdit& line) : QObject(&line), line_(line) { line.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &line_ && event->type() == QEvent::Show) {
      line_.removeEventFilter(this);
      line_.setClearButtonEnabled(true);
      deleteLater();
    }
    return false;
  }

 private:
  QLineEdit& line_;
};

}  // namespace

void EnableClearButtonWhenShown(QLineEdit& line) {
  if (line.isVisible())
    line.setClearButtonEnabled(true);
  else
    new ClearButtonOnShow(line);
}
