#include "gui/qr/InvoiceRequisitesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/help/HelpViewer.h"
#include "qt/QtText.h"

InvoiceRequisitesDialog::InvoiceRequisitesDialog(std::vector<FoundRequisite> found, const QString& source,
                                                 QWidget* parent)
    : QDialog(parent), found_(std::move(found)) {
  setWindowTitle(QStringLiteral("Реквизиты из текста счета"));
  SetHelpPage(*this, "qr-code");
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(QStringLiteral("В %1 нет QR-кода оплаты. В тексте счета найдены реквизиты, прошедшие "
                                          "проверку контрольных чисел и справочника БИК. Отметьте те, что взять в "
                                          "новое платежное поручение, и сверьте их со счетом:")
                               .arg(source),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  for (const FoundRequisite& value : found_) {
    auto* box = new QCheckBox(QStringLiteral("%1: %2").arg(ToQString(std::string(TextRequisiteLabel(value.what))),
                                                           ToQString(ShownRequisite(value))),
                              this);
    box->setChecked(true);
    layout->addWidget(box);
    boxes_.push_back(box);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Заполнить"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  if (!boxes_.empty()) boxes_.front()->setFocus();
}

std::vector<FoundRequisite> InvoiceRequisitesDialog::Confirmed() const {
  std::vector<FoundRequisite> confirmed;
  for (std::size_t i = 0; i < found_.size(); ++i)
    if (boxes_[i]->isChecked()) confirmed.push_back(found_[i]);
  return confirmed;
}
