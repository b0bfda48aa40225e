#include "core/CountsAndSums.h"

std::string_view PluralWord(std::uint64_t count, const PluralForms& forms) {
  const std::uint64_t lastTwo = count % 100;
  if (lastTwo >= 11 && lastTwo <= 14) return forms.plural;
  switch (count % 10) {
    case 1: return forms.single;
    case 2: case 3: case 4: return forms.few;
    default: return forms.plural;
  }
}

std::string CountedNoun(std::uint64_t count, const PluralForms& forms) {
  std::string text = std::to_string(count);
  text += ' ';
  text += PluralWord(count, forms);
  return text;
}

std::string GroupedSum(std::int64_t kopecks) {
  // The magnitude as unsigned, so that the smallest int64 has one too.
  const std::uint64_t magnitude = kopecks < 0 ? 0 - static_cast<std::uint64_t>(kopecks) : static_cast<std::uint64_t>(kopecks);
  const std::string rubles = std::to_string(magnitude / 100);
  std::string text;
  if (kopecks < 0) text += '-';
  for (std::size_t i = 0; i < rubles.size(); ++i) {
    if (i > 0 && (rubles.size() - i) % 3 == 0) text += kSumGroupSpace;
    text += rubles[i];
  }
  const unsigned cents = static_cast<unsigned>(magnitude % 100);
  text += ',';
  text += static_cast<char>('0' + cents / 10);
  text += static_cast<char>('0' + cents % 10);
  return text;
}
