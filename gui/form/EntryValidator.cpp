#include "gui/form/EntryValidator.h"

#include <QLineEdit>

EntryValidator::EntryValidator(QLineEdit* edit, InputRule rule, RefusalReporter report)
    : QValidator(edit), edit_(edit), rule_(rule), report_(std::move(report)), accepted_(edit->text()) {
  edit->setValidator(this);
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
}

QValidator::State EntryValidator::validate(QString& input, int&) const {
  // A line edit is unmodified only right after setText: that text comes from the program.
  if (!edit_ || !edit_->isModified()) {
    accepted_ = input;
    return Acceptable;
  }
  qsizetype prefix = 0;
  const qsizetype common = std::min(accepted_.size(), input.size());
  while (prefix < common && accepted_[prefix] == input[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < common - prefix &&
         accepted_[accepted_.size() - 1 - suffix] == input[input.size() - 1 - suffix])
    ++suffix;
  const QStringView inserted = QStringView(input).mid(prefix, input.size() - prefix - suffix);
  if (inserted.isEmpty()) return Acceptable;
  if (const auto refusal = RefusalOfInsertion(inserted, rule_, StoreLength(input))) {
    if (report_) report_(*refusal);
    return Invalid;
  }
  return Acceptable;
}
