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
#include "store/Organisations.h"

void NewSingleTaxPayment(ActiveDocument& frame) {
  const SingleTaxPaymentRules* rules = frame.SingleTaxPaymentRulesInUse();
  if (!rules) {
    QMessageBox::warning(frame.DialogParent(), Application::AppName(),
                         QStringLiteral("Не найдены реквизиты единого налогового платежа (файл voc/enp.ini)."));
    return;
  }
  // The current organisation pays: its INN, KPP and account whatever the settings fill, then
  // the treasury's requisites, then what the organisation keeps for its single tax payment.
  FieldMap values;
  const std::optional<Organisation> payer = frame.Organisations().Current();
  if (payer) values = PayerFieldsOf(*payer);
  for (auto& [code, value] : SingleTaxPaymentValues(*rules)) values.insert_or_assign(code, value);
  if (payer)
    for (const auto& [code, value] : payer->singleTaxPayment) values.insert_or_assign(code, value);
  if (!frame.Document().DoFileNewWith(kPaymentOrderId, values)) return;
  FormView* form = frame.GetActiveForm();
  if (form == nullptr) return;
  FillBankFromDirectory(*form, frame.BankDirectoryInUse(), payment_controls::kRecipientBank);
  // What is left to type is the sum.
  if (QWidget* sum = form->Control(payment_controls::kSumRubles)) sum->setFocus(Qt::OtherFocusReason);
}
