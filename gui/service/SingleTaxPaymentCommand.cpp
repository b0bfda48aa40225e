#include "SingleTaxPaymentCommand.h"

#include <QMessageBox>

#include "CMainFrame.h"
#include "CVyrApp.h"
#include "CVyrDoc.h"
#include "CZelFormView.h"
#include "FormIdentity.h"
#include "PaymentControls.h"
#include "PaymentFormActions.h"
#include "SingleTaxPayment.h"

void NewSingleTaxPayment(CMainFrame& frame) {
  const auto& rules = ProgramSingleTaxPaymentRules();
  if (!rules) {
    QMessageBox::warning(&frame, CVyrApp::AppName(),
                         QStringLiteral("Не найдены реквизиты единого налогового платежа (файл voc/enp.ini)."));
    return;
  }
  if (!frame.Document().DoFileNewWith(kPaymentOrderId, SingleTaxPaymentValues(*rules))) return;
  CZelFormView* form = frame.GetActiveForm();
  if (form == nullptr) return;
  FillBankFromDirectory(*form, payment_controls::kRecipientBank);
  // What is left to type is the sum.
  if (QWidget* sum = form->Control(payment_controls::kSumRubles)) sum->setFocus(Qt::OtherFocusReason);
}
