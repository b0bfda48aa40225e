#pragma once
// A multi-line edit whose typing, pasting, dropping and input-method text obey an
// InputRule; a refused input leaves the text as it was and reports why. Tab moves the
// focus on, as in the other controls of a form.

#include <QPlainTextEdit>

#include "gui/form/InputRules.h"

class MultiLineEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  MultiLineEdit(InputRule rule, RefusalReporter report, QWidget* parent);

  const InputRule& Rule() const { return rule_; }
  void SetRule(InputRule rule) { rule_ = rule; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // True (and reported) when `inserted`, replacing the selection, may not go in.
  bool Refuses(const QString& inserted);
  // On a screen scaled by a fraction (1.5) the text area would start inside the frame's
  // last device pixel and paint over the frame: it is moved in to the next whole pixel.
  void KeepFrameVisible();

  InputRule rule_;
  RefusalReporter report_;
};
