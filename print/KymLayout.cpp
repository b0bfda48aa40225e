#include "print/KymLayout.h"

std::set<std::string, std::less<>> KymLayout::UsedCodes() const {
  std::set<std::string, std::less<>> codes;
  for (const KymField& field : fields) {
    codes.insert(field.code);
    if (!field.fallback.empty()) codes.insert(field.fallback);
  }
  for (const KymMatrix& matrix : matrices) codes.insert(matrix.code);
  return codes;
}
