#pragma once
// The document a form view shows, as the document service reads it.

#include "documents/DocumentSource.h"

class FormView;

class FormViewDocument : public DocumentSource {
 public:
  explicit FormViewDocument(FormView& form) : form_(form) {}

  std::string FormId() const override;
  std::string FormTitle() const override;
  RequisiteRecords CollectRequisites() override;
  // The controls' texts taken into the form's fields first.
  FieldMap Fields() override;
  void Kept() override;

 private:
  FormView& form_;
};
