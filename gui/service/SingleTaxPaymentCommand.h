#pragma once
// «Единый налоговый платёж»: a new payment order filled with the single tax payment's
// requisites of voc/enp.ini, the payee's bank named from the bank directory.

class ActiveDocument;

void NewSingleTaxPayment(ActiveDocument& frame);
