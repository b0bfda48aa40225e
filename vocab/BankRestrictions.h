#pragma once
// What the directory's restrictions of a participant and its accounts mean for a payment
// document: faults that stop it, and notes that only inform (such banks still take orders).

#include <string>
#include <string_view>
#include <vector>

#include "vocab/BankRecord.h"

struct BankRestrictionReport {
  std::vector<std::string> faults;  // Windows-1251 messages, faults of the document
  std::vector<std::string> notes;   // Windows-1251 notes for the status bar
};

// Faults: the participant excluded (PSDL, or its DateOut on or before today), its licence
// withdrawn (LWRS); the account excluded (ACDL, DateOut), closed (CLRS) or handed to a
// successor (SDRS, the message names the successor's BIK). Every other restriction (URRS,
// FPRS, LMRS, MRTR, ...) is a note, as is a fault whose date is still to come. `account`
// is the correspondent account of the document (may be empty: then only the participant
// is looked at; an account the record does not hold adds nothing). `today` is DD.MM.YYYY.
BankRestrictionReport BankRestrictionFaults(const BankRecord& record, std::string_view account,
                                            std::string_view today);

// The status-bar text when a BIK fills the bank: the notes above for the account the form
// received, and the other ЕКС of a treasury office that has two. Empty when there is nothing.
std::string BankFillNote(const BankRecord& record, std::string_view account, std::string_view today);
