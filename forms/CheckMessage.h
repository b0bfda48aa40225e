#pragma once
// One message of a document's check: a fault (the bank refuses the document, or a rule is
// plainly broken) or a warning («Замечание»: a rule banks are known to take broken, or one
// they apply differently), the field it is about and its text (Windows-1251).

#include <string>
#include <string_view>
#include <vector>

enum class CheckSeverity { Fault, Warning };

struct CheckMessage {
  CheckSeverity severity = CheckSeverity::Fault;
  std::string field;  // field code (PLAT_INN); empty when the message is about no one field
  std::string text;
};

using CheckMessages = std::vector<CheckMessage>;

// «Замечание: », which begins a warning's line in a list of messages.
std::string_view WarningMark();
// The message as one line of a list: a fault as it is, a warning after WarningMark().
std::string CheckMessageLine(const CheckMessage& message);
// A warning's text: what is wrong and, in brackets, why it is only a warning.
std::string WarningText(std::string_view text, std::string_view reason);
bool HasFault(const CheckMessages& messages);
