// The counterparty of a statement's operation as a record of the counterparty book.

#include "exchange/BankStatement.h"
#include "core/FormIdentity.h"
#include "forms/RequisiteCollection.h"

RequisiteRecords CounterpartyRecordOf(const StatementOperation& operation) {
  const StatementParty& party = operation.Counterparty();
  if (party.name.empty() && party.inn.empty()) return {};
  // The recipient's fields of a payment order, filled from the party.
  const FieldMap fields = {{"POLU_INN", party.inn},   {"POLU_KPP", party.kpp}, {"POLU_ACC", party.account},
                           {"POLU_NAME", party.name}, {"BPOL_NAME", party.bank}, {"BPOL_BIC", party.bik},
                           {"BPOL_ACC", party.correspondent}};
  RequisiteRecord record;
  for (const RequisiteColumn& column : PartyColumns(Party::Recipient))
    record.insert_or_assign(std::string(column.caption), FieldValue(fields, column.code));
  return {{PartyVocabularyName(kPaymentOrderId, Party::Recipient), std::move(record)}};
}
