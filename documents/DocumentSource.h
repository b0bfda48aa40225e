#pragma once
// The document a save or a print is about, as the document service reads it: the form
// view in the window, or a document held in memory.

#include <string>

#include "core/FieldMap.h"

class DocumentSource {
 public:
  virtual ~DocumentSource() = default;

  virtual std::string FormId() const = 0;
  virtual std::string FormTitle() const = 0;  // Windows-1251
  // The payer and recipient records for the counterparty book. The payment order
  // completes its tax fields as it gives them: the fields are read after this.
  virtual RequisiteRecords CollectRequisites() = 0;
  // What the document holds now.
  virtual FieldMap Fields() = 0;
  // The document was saved, printed or exported: a number the counter gave it when it was
  // made is its own from now on (the counter moves past it), the first time only.
  virtual void Kept() {}
};
