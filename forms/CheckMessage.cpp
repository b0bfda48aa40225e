#include "forms/CheckMessage.h"

#include <algorithm>

#include "core/CodePage.h"

std::string_view WarningMark() { return "Замечание: "_w; }

std::string CheckMessageLine(const CheckMessage& message) {
  if (message.severity == CheckSeverity::Fault) return message.text;
  return std::string(WarningMark()) + message.text;
}

std::string WarningText(std::string_view text, std::string_view reason) {
  std::string joined(text);
  joined += " (";
  joined += reason;
  joined += ')';
  return joined;
}

bool HasFault(const CheckMessages& messages) {
  return std::any_of(messages.begin(), messages.end(),
                     [](const CheckMessage& message) { return message.severity == CheckSeverity::Fault; });
}
