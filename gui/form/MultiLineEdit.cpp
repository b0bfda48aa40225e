#include "gui/form/MultiLineEdit.h"

#include <cmath>

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

MultiLineEdit::MultiLineEdit(InputRule rule, RefusalReporter report, QWidget* parent)
    : QPlainTextEdit(parent), rule_(rule), report_(std::move(report)) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Two lines must fit into a box two text lines high, as the templates draw them.
  document()->setDocumentMargin(1);
}

bool MultiLineEdit::Refuses(const QString& inserted) {
  QString checked = inserted;
  if (rule_.digitsOnly) checked.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
  const qsizetype selected =
      StoreLength(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
  const qsizetype result = StoreLength(toPlainText()) - selected + StoreLength(inserted);
  const auto refusal = RefusalOfInsertion(checked, rule_, result);
  if (!refusal) return false;
  if (report_) report_(*refusal);
  return true;
}

void MultiLineEdit::keyPressEvent(QKeyEvent* event) {
  QString text = event->text();
  const bool isBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (isBreak) text = QStringLiteral("\n");
  const bool printable = !text.isEmpty() && (isBreak || text.at(0).isPrint() || text.at(0).isSurrogate());
  if (printable && !isReadOnly() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
      Refuses(text)) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() && Refuses(event->commitString())) {
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&withoutCommit);
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

void MultiLineEdit::insertFromMimeData(const QMimeData* source) {
  // Qt 6.4 crashes on data that offers no format (an empty X11 clipboard or selection).
  if (source == nullptr || source->formats().isEmpty()) return;
  if (source->hasText() && Refuses(source->text())) return;
  QPlainTextEdit::insertFromMimeData(source);
}

void MultiLineEdit::showEvent(QShowEvent* event) {
  KeepFrameVisible();
  QPlainTextEdit::showEvent(event);
}

bool MultiLineEdit::event(QEvent* event) {
  if (event->type() == QEvent::ScreenChangeInternal) KeepFrameVisible();
  return QPlainTextEdit::event(event);
}

void MultiLineEdit::KeepFrameVisible() {
  const double ratio = devicePixelRatioF();
  const int frame = frameWidth();
  int margin = 0;
  // The smallest margin after which the frame ends on a whole device pixel (at most 3).
  while (margin < 3 && std::abs(std::remainder((frame + margin) * ratio, 1.0)) > 0.01) ++margin;
  if (std::abs(std::remainder((frame + margin) * ratio, 1.0)) > 0.01) margin = 0;
  setViewportMargins(margin, margin, margin, margin);
}
