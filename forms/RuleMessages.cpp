#include "forms/RuleMessages.h"

#include <algorithm>

#include "forms/PaymentFieldTables.h"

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

std::size_t RuleFaults::AppendTo(CheckMessages& messages) {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.fieldNumber < b.fieldNumber; });
  std::size_t faults = 0;
  for (Entry& entry : entries_) {
    entry.message.field = std::string(FieldCodeOfNumber(entry.fieldNumber));
    if (entry.message.severity == CheckSeverity::Fault) ++faults;
    messages.push_back(std::move(entry.message));
  }
  entries_.clear();
  return faults;
}

std::size_t RuleFaults::AppendTo(ErrorList& errors) {
  CheckMessages messages;
  const std::size_t faults = AppendTo(messages);
  for (const CheckMessage& message : messages) errors.push_back(CheckMessageLine(message));
  return faults;
}
