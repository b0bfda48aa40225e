#pragma once
// Reads the text of a .kym print template (UTF-8). A template with a fault is refused
// as a whole, with the number of the line that holds the fault.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "print/KymLayout.h"

struct KymParseResult {
  std::optional<KymLayout> form;  // empty when the template was refused
  int errorLine = 0;                // 1-based; 0 when the fault is not on one line
  std::string error;                // Russian, UTF-8, starting with "строка N: "

  bool Ok() const { return form.has_value(); }
};

KymParseResult ParseKymLayout(std::string_view text);

// Reads and parses a template file; an unreadable file is refused like a bad one.
KymParseResult LoadKymLayout(const std::filesystem::path& path);
// The same when the template read last from the path is known: a file that still holds
// `knownText` gives `known` again without parsing it. `text` receives the bytes read.
KymParseResult LoadKymLayout(const std::filesystem::path& path, std::string_view knownText,
                               const KymLayout* known, std::string& text);

// Limits that keep a hostile template from exhausting memory or time.
inline constexpr std::size_t kKymMaxFileSize = 1 << 20;
inline constexpr std::size_t kKymMaxElements = 4096;
inline constexpr int kKymMaxCellLines = 50;
// A value cell shrinks its type down to this size unless it says otherwise (points).
inline constexpr double kKymDefaultMinValueSize = 7;
