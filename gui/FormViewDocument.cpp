#include "gui/FormViewDocument.h"

#include "gui/form/FormView.h"

std::string FormViewDocument::FormId() const { return form_.GetFormId(); }

std::string FormViewDocument::FormTitle() const { return form_.GetFormTitle(); }

RequisiteRecords FormViewDocument::CollectRequisites() {
  RequisiteRecords records;
  form_.CollectRequisites(records);
  return records;
}

void FormViewDocument::Kept() { form_.TakeGivenNumber(); }

FieldMap FormViewDocument::Fields() {
  form_.UpdateFields(true);
  FieldMap fields;
  form_.GetFieldMap(fields);
  return fields;
}
