#include "gui/service/SingleTaxPaymentCommand.h"

#include <QMessageBox>

#include "gui/ActiveDocument.h"
#include "gui/Application.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "core/FormIdentity.h"
#include "forms/PaymentControls.h"
#include "gui/form/PaymentFormActions.h"
#include "forms/SingleTaxPayment.h"

void NewSingleTaxPayment(ActiveDocument& frame) {
  const SingleTaxPaymentRules* rules = frame.SingleTaxPaymentRulesInUse();
  if (!rules) {
    QMessageBox::warning(frame.DialogParent(), Application::AppName(),
                         QStringLiteral("Не найдены реквизиты единого налогового платежа (файл voc/enp.ini)."));
    return;
  }
  if (!frame.Document().DoFileNewWith(kPaymentOrderId, SingleTaxPaymentValues(*rules))) return;
  FormView* form = frame.GetActiveForm();
  if (form == nullptr) return;
  FillBankFromDirectory(*form, frame.BankDirectoryInUse(), payment_controls::kRecipientBank);
  // What is left to type is the sum.
  if (QWidget* sum = form->Control(payment_controls::kSumRubles)) sum->setFocus(Qt::OtherFocusReason);
}
