#pragma once
// Building the check messages: texts joined, values echoed at a sane length, and the
// faults of the current rules gathered and put in the order of the official field numbers.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/FieldMap.h"

std::string Joined(std::initializer_list<std::string_view> parts);
// A value as a message quotes it: at most 40 characters, "..." when cut.
std::string Shortened(std::string_view value);

class RuleFaults {
 public:
  void Add(int fieldNumber, std::string message) { faults_.emplace_back(fieldNumber, std::move(message)); }
  // Appends the messages by field number (faults of one field in the order found); their count.
  std::size_t AppendTo(ErrorList& errors);

 private:
  std::vector<std::pair<int, std::string>> faults_;
};
