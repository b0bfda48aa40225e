#include "SumAndVat.h"

#include "AmountInWords.h"

SumWordsUpdate SumWordsOnLeave(std::string_view rublesText, std::string_view kopecksText) {
  return {AmountToWords(rublesText, kopecksText), kopecksText.empty()};
}

std::optional<std::size_t> FindVatPhrase(std::string_view) { return std::nullopt; }

VatButtonResult ApplyVatPhrase(std::string_view, std::string_view, std::string_view, std::string_view) {
  return VatNothingToDo{};
}
