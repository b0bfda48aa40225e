#pragma once
// Building the check messages: texts joined, values echoed at a sane length, and the
// faults and warnings of the current rules gathered and put in the order of the official
// field numbers.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/FieldMap.h"
#include "forms/CheckMessage.h"

std::string Joined(std::initializer_list<std::string_view> parts);
// A value as a message quotes it: at most 40 characters, "..." when cut.
std::string Shortened(std::string_view value);

class RuleFaults {
 public:
  // A fault of the field with this official number.
  void Add(int fieldNumber, std::string message) {
    entries_.push_back({fieldNumber, {CheckSeverity::Fault, {}, std::move(message)}});
  }
  // A warning, with the few words that say why it is not a fault.
  void Warn(int fieldNumber, std::string_view message, std::string_view reason) {
    entries_.push_back({fieldNumber, {CheckSeverity::Warning, {}, WarningText(message, reason)}});
  }
  // Appends the messages by field number (those of one field in the order found), each
  // naming its field's code; returns the number of faults among them.
  std::size_t AppendTo(CheckMessages& messages);
  // The same as lines of text (CheckMessageLine).
  std::size_t AppendTo(ErrorList& errors);

 private:
  struct Entry {
    int fieldNumber;
    CheckMessage message;
  };
  std::vector<Entry> entries_;
};
