#pragma once
// The requisites found in the text of an invoice without a payment QR code, each with its
// label and a check box, ticked: the user confirms the values the new payment order takes.

#include <QDialog>
#include <vector>

#include "forms/RequisitesInText.h"

class QCheckBox;

class InvoiceRequisitesDialog : public QDialog {
  Q_OBJECT
 public:
  // `source`: the file's name as the user knows it («invoice.pdf»).
  InvoiceRequisitesDialog(std::vector<FoundRequisite> found, const QString& source, QWidget* parent = nullptr);

  // The values whose boxes are ticked, in the order shown.
  std::vector<FoundRequisite> Confirmed() const;

 private:
  std::vector<FoundRequisite> found_;
  std::vector<QCheckBox*> boxes_;
};
