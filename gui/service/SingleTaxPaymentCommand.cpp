#include "gui/service/SingleTaxPaymentCommand.h"

#include <QMessageBox>

#include "gui/ActiveDocument.h"
#include "gui/CVyrApp.h"
#include "gui/CVyrDoc.h"
#include "gui/form/CZelFormView.h"
#include "core/FormIdentity.h"
#include "forms/PaymentControls.h"
#include "gui/form/PaymentFormActions.h"
#include "forms/SingleTaxPayment.h"

void NewSingleTaxPayment(ActiveDocument& frame) {
  const SingleTaxPaymentRules* rules = frame.SingleTaxPaymentRulesInUse();
  if (!rules) {
    QMessageBox::warning(frame.DialogParent(), CVyrApp::AppName(),
                         QStringLiteral("Не найдены реквизиты единого налогового платежа (файл voc/enp.ini)."));
    return;
  }
  if (!frame.Document().DoFileNewWith(kPaymentOrderId, SingleTaxPaymentValues(*rules))) return;
  CZelFormView* form = frame.GetActiveForm();
  if (form == nullptr) return;
  FillBankFromDirectory(*form, frame.BankDirectoryInUse(), payment_controls::kRecipientBank);
  // What is left to type is the sum.
  if (QWidget* sum = form->Control(payment_controls::kSumRubles)) sum->setFocus(Qt::OtherFocusReason);
}
