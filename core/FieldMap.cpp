#include "core/FieldMap.h"

const std::string& FieldValue(const FieldMap& map, std::string_view code) {
  static const std::string kEmpty;
  const auto it = map.find(code);
  return it == map.end() ? kEmpty : it->second;
}

void MergeFieldMap(FieldMap& into, const FieldMap& from) {
  for (const auto& [code, value] : from) into.insert_or_assign(code, value);
}
