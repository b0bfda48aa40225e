#include "core/IniFile.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "core/SupportLibrary.h"

namespace fs = std::filesystem;

namespace {

// A settings file this large is not ours; it is neither read nor rewritten.
constexpr std::uintmax_t kMaxIniFileSize = 16u * 1024u * 1024u;
// Line break of a file created by us, as the Windows program wrote its INI files.
constexpr std::string_view kNewFileLineBreak = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Value escaping. A value is stored as it stands unless reading it back would change
// it: when it holds CR, LF or NUL, starts or ends with a blank, or both starts and
// ends with '"', it is stored between double quotes, with "\\" for a backslash,
// "\r", "\n" and "\0" for CR, LF and NUL inside them. On reading, only a value that
// starts and ends with '"' is unquoted; there a backslash before any other character
// stays as it is. So plain values (C:\new\dir) never change, and a quoted value from
// an older file loses its quotes as the Windows profile functions drop them.
bool NeedsQuoting(std::string_view value) {
  if (value.empty()) return false;
  if (IsBlank(value.front()) || IsBlank(value.back())) return true;
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return true;
  for (char c : value)
    if (c == '\r' || c == '\n' || c == '\0') return true;
  return false;
}

std::string EncodeValue(std::string_view value) {
  if (!NeedsQuoting(value)) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

std::string DecodeValue(std::string_view stored) {
  if (stored.size() < 2 || stored.front() != '"' || stored.back() != '"') return std::string(stored);
  const std::string_view inner = stored.substr(1, stored.size() - 2);
  std::string out;
  out.reserve(inner.size());
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\' && i + 1 < inner.size()) {
      std::optional<char> escaped;
      switch (inner[i + 1]) {
        case '\\': escaped = '\\'; break;
        case 'r': escaped = '\r'; break;
        case 'n': escaped = '\n'; break;
        case '0': escaped = '\0'; break;
        default: break;
      }
      if (escaped) {
        out += *escaped;
        ++i;
        continue;
      }
    }
    out += inner[i];
  }
  return out;
}

enum class LoadStatus { Loaded, Missing, Unusable };

struct LoadedFile {
  LoadStatus status = LoadStatus::Missing;
  std::string bytes;
  std::error_code error;  // why an Unusable file cannot be used
};

// A settings file that cannot be used is reported once per file and run; the defaults
// take its place. The message goes wherever the program shows messages (stderr for a
// command, a message box in the window).
void ReportUnusable(const fs::path& file, std::error_code error) {
  static std::vector<fs::path> reported;
  if (std::find(reported.begin(), reported.end(), file) != reported.end()) return;
  reported.push_back(file);
  std::string message = FileErrorMessage("прочитать"_w, file, error);
  message += ". Используются значения по умолчанию."_w;
  ShowMessage(message, "Настройки"_w);
}

// Only regular files of a sane size are read: a directory, a device or a pipe under
// the settings name gives Unusable instead of a hang or a huge allocation.
LoadedFile LoadIniFile(const fs::path& file) {
  LoadedFile result;
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return result;
  result.status = LoadStatus::Unusable;
  std::optional<std::string> bytes = ReadWholeFile(file, ec, kMaxIniFileSize);
  if (!bytes) {
    result.error = ec;
    ReportUnusable(file, ec);
    return result;
  }
  result.bytes = std::move(*bytes);
  result.status = LoadStatus::Loaded;
  return result;
}

// One line of the file as offsets into its bytes: [begin, textEnd) is the text,
// [textEnd, end) its line break (CR LF, CR or LF; empty on a last line without one).
struct LineSpan {
  std::size_t begin;
  std::size_t textEnd;
  std::size_t end;
};

std::vector<LineSpan> SplitLines(std::string_view bytes) {
  std::vector<LineSpan> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t textEnd = pos;
    while (textEnd < bytes.size() && !IsLineBreak(bytes[textEnd])) ++textEnd;
    std::size_t end = textEnd;
    if (end < bytes.size()) {
      if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
      ++end;
    }
    lines.push_back({pos, textEnd, end});
    pos = end;
  }
  return lines;
}

enum class LineKind { Other, Section, BrokenSection, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;         // section or key, blanks trimmed
  std::string_view value;        // stored value, blanks trimmed
  std::size_t valueOffset = 0;   // where the stored value starts within the line text
};

// Blank lines, comments (";" or "#") and lines without "=" are Other and are kept
// as they are. A "[" line without "]" is a broken header: what follows it belongs to
// no section, so a damaged header never lends its keys to the section above it.
ParsedLine ParseLine(std::string_view text) {
  ParsedLine line;
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return line;
  if (trimmed.front() == '[') {
    const std::size_t close = trimmed.find(']');
    if (close == std::string_view::npos) {
      line.kind = LineKind::BrokenSection;
    } else {
      line.kind = LineKind::Section;
      line.name = TrimBlanks(trimmed.substr(1, close - 1));
    }
    return line;
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return line;
  line.name = TrimBlanks(text.substr(0, equals));
  if (line.name.empty()) return line;
  line.kind = LineKind::Key;
  std::size_t valueStart = equals + 1;
  while (valueStart < text.size() && IsBlank(text[valueStart])) ++valueStart;
  line.valueOffset = valueStart;
  line.value = TrimBlanks(text.substr(valueStart));
  return line;
}

// Where a key lives in the file: the first occurrence in any section of that name
// (as the Windows profile functions find it), and the line of the first such
// section after which a new key goes (its last key, or its header).
struct KeyLocation {
  std::optional<std::size_t> keyLine;
  std::optional<std::size_t> insertAfter;
  std::string_view storedValue;
};

KeyLocation FindKey(std::string_view bytes, const std::vector<LineSpan>& lines, std::string_view section,
                    std::string_view key) {
  KeyLocation location;
  bool inSection = false;
  bool inFirstSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ParsedLine line = ParseLine(bytes.substr(lines[i].begin, lines[i].textEnd - lines[i].begin));
    switch (line.kind) {
      case LineKind::Section:
        inSection = Cp1251EqualsNoCase(line.name, section);
        inFirstSection = inSection && !location.insertAfter;
        if (inFirstSection) location.insertAfter = i;
        break;
      case LineKind::BrokenSection:
        inSection = inFirstSection = false;
        break;
      case LineKind::Key:
        if (!inSection) break;
        if (inFirstSection) location.insertAfter = i;
        if (Cp1251EqualsNoCase(line.name, key)) {
          location.keyLine = i;
          location.storedValue = line.value;
          return location;
        }
        break;
      case LineKind::Other:
        break;
    }
  }
  return location;
}

bool HasLineBreakOrNul(std::string_view text) {
  for (char c : text)
    if (IsLineBreak(c) || c == '\0') return true;
  return false;
}

// Names that a reader would take for something else are refused rather than mangled.
bool IsWritableSection(std::string_view section) {
  return !HasLineBreakOrNul(section) && section.find(']') == std::string_view::npos &&
         TrimBlanks(section) == section;
}

bool IsWritableKey(std::string_view key) {
  if (key.empty() || HasLineBreakOrNul(key) || key.find('=') != std::string_view::npos) return false;
  if (key.front() == '[' || key.front() == ';' || key.front() == '#') return false;
  return TrimBlanks(key) == key;
}

std::string_view LineBreakOf(std::string_view bytes) {
  const std::size_t pos = bytes.find_first_of("\r\n");
  if (pos == std::string_view::npos) return kNewFileLineBreak;
  if (bytes[pos] == '\n') return "\n";
  return pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? "\r\n" : "\r";
}

std::string WithValue(std::string_view bytes, const std::vector<LineSpan>& lines, const KeyLocation& location,
                      std::string_view section, std::string_view key, std::string_view value) {
  const std::string encoded = EncodeValue(value);
  const std::string_view lineBreak = LineBreakOf(bytes);
  std::string out;
  out.reserve(bytes.size() + section.size() + key.size() + encoded.size() + 16);
  if (location.keyLine) {
    const LineSpan& line = lines[*location.keyLine];
    const std::size_t valueStart = line.begin + ParseLine(bytes.substr(line.begin, line.textEnd - line.begin)).valueOffset;
    out.append(bytes.substr(0, valueStart)).append(encoded).append(bytes.substr(line.textEnd));
    return out;
  }
  if (location.insertAfter) {
    const LineSpan& line = lines[*location.insertAfter];
    out.append(bytes.substr(0, line.end));
    if (line.end == line.textEnd) out.append(lineBreak);
    out.append(key).append("=").append(encoded).append(lineBreak).append(bytes.substr(line.end));
    return out;
  }
  out.append(bytes);
  if (!out.empty()) {
    if (!IsLineBreak(out.back())) out.append(lineBreak);
    if (!TrimBlanks(bytes.substr(lines.back().begin, lines.back().textEnd - lines.back().begin)).empty())
      out.append(lineBreak);
  }
  out.append("[").append(section).append("]").append(lineBreak);
  out.append(key).append("=").append(encoded).append(lineBreak);
  return out;
}

}  // namespace

std::optional<std::string> ReadIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key) {
  const LoadedFile loaded = LoadIniFile(file);
  if (loaded.status != LoadStatus::Loaded) return std::nullopt;
  const std::vector<LineSpan> lines = SplitLines(loaded.bytes);
  const KeyLocation location = FindKey(loaded.bytes, lines, section, key);
  if (!location.keyLine) return std::nullopt;
  return DecodeValue(location.storedValue);
}

bool WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view value) {
  if (file.empty() || !IsWritableSection(section) || !IsWritableKey(key)) return false;
  const LoadedFile loaded = LoadIniFile(file);
  if (loaded.status == LoadStatus::Unusable) return false;
  const std::vector<LineSpan> lines = SplitLines(loaded.bytes);
  const KeyLocation location = FindKey(loaded.bytes, lines, section, key);
  // Atomic: the file is either the old one or the complete new one.
  return !ReplaceFileContents(file, WithValue(loaded.bytes, lines, location, section, key, value));
}

std::vector<IniEntry> ParseIniText(std::string_view bytes) {
  std::vector<IniEntry> entries;
  std::string section;
  bool inSection = true;
  for (const LineSpan& span : SplitLines(bytes)) {
    const ParsedLine line = ParseLine(bytes.substr(span.begin, span.textEnd - span.begin));
    if (line.kind == LineKind::Section) {
      section = std::string(line.name);
      inSection = true;
    } else if (line.kind == LineKind::BrokenSection) {
      inSection = false;
    } else if (line.kind == LineKind::Key && inSection) {
      entries.push_back({section, std::string(line.name), DecodeValue(line.value)});
    }
  }
  return entries;
}

std::string IniKeyLine(std::string_view key, std::string_view value) {
  if (!IsWritableKey(key)) return {};
  return std::string(key) + "=" + EncodeValue(value) + std::string(kNewFileLineBreak);
}
