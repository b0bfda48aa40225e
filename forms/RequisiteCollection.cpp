#include "RequisiteCollection.h"

RequisiteRecords CollectRequisitesOfForm(std::string_view, const FieldMap&, ApplicationProfile&) { return {}; }
