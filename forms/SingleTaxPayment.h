#pragma once
// The single tax payment (ЕНП): the requisites its payment order must carry and the
// values the «Единый налоговый платёж» command fills in, read from voc/enp.ini of the
// program folder (Windows-1251 INI; keys are field codes). The treasury's requisites
// change (2023, 2025), so they are data, not code.

#include <filesystem>
#include <optional>

#include "core/FieldMap.h"

struct SingleTaxPaymentRules {
  // Section [Check]: values the document must hold; CODBCLAS among them tells the payment.
  FieldMap required;
  // Section [Fill]: further values of a new document made by the command.
  FieldMap filled;
};

// Read from the file; nullopt when it is missing or names no CODBCLAS.
std::optional<SingleTaxPaymentRules> ReadSingleTaxPaymentRules(const std::filesystem::path& file);
// The program's rules: enp.ini of the vocabulary folder in use, read now (the program reads
// them once at its start and hands them on).
std::optional<SingleTaxPaymentRules> ReadProgramSingleTaxPaymentRules();

bool IsSingleTaxPayment(const FieldMap& fields, const SingleTaxPaymentRules& rules);

// The values of the command's new document: [Check] and [Fill] together.
FieldMap SingleTaxPaymentValues(const SingleTaxPaymentRules& rules);

class RuleFaults;
// The document against the rules: the status, the zeros and the treasury's requisites;
// each value that differs is one fault naming the field and both values.
void CheckSingleTaxPayment(const FieldMap& fields, const SingleTaxPaymentRules& rules, RuleFaults& faults);
