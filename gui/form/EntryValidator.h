#pragma once
// Guards a single-line edit: what the user types, pastes or drops is checked against an
// InputRule and refused whole, with a message, when any of it may not go in. Texts the
// program itself puts into the edit (setText) are not judged.

#include <QPointer>
#include <QValidator>

#include "gui/form/InputRules.h"

class QLineEdit;

class EntryValidator : public QValidator {
  Q_OBJECT

 public:
  // Installs itself on `edit`, which becomes its parent.
  EntryValidator(QLineEdit* edit, InputRule rule, RefusalReporter report);

  State validate(QString& input, int& pos) const override;
  const InputRule& Rule() const { return rule_; }
  void SetRule(InputRule rule) { rule_ = rule; }

 private:
  QPointer<QLineEdit> edit_;
  InputRule rule_;
  RefusalReporter report_;
  mutable QString accepted_;  // the text before the change being judged
};
