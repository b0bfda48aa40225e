#pragma once
// One text from several pieces (string_view, string, literals), for messages.

#include <string>
#include <string_view>

template <class... Pieces>
std::string JoinedText(const Pieces&... pieces) {
  std::string text;
  (text.append(std::string_view(pieces)), ...);
  return text;
}
