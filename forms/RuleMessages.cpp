#include "forms/RuleMessages.h"

#include <algorithm>

namespace {
constexpr std::size_t kLongestEcho = 40;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::string Shortened(std::string_view value) {
  if (value.size() <= kLongestEcho) return std::string(value);
  return std::string(value.substr(0, kLongestEcho)) + "...";
}

std::size_t RuleFaults::AppendTo(ErrorList& errors) {
  std::stable_sort(faults_.begin(), faults_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& fault : faults_) errors.push_back(std::move(fault.second));
  const std::size_t count = faults_.size();
  faults_.clear();
  return count;
}
