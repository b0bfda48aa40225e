#include "core/Settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <system_error>

#include "core/DataPlaces.h"
#include "core/IniFile.h"

namespace fs = std::filesystem;

namespace {

// The settings were read through a 200-byte buffer: 199 characters and the terminator.
constexpr std::size_t kMaxSettingLength = 199;
// List captions came through a 256-byte buffer.
constexpr std::size_t kMaxCaptionLength = 255;
constexpr std::string_view kDefaultColumnWidth = "120";

bool IsBareName(const fs::path& path) { return !path.empty() && !path.has_parent_path(); }

// The profile's folder is made on its first write; a failure shows in the write itself.
void CreateParentFolder(const fs::path& file) {
  if (!file.has_parent_path()) return;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
}

// A bare file name is taken from the folder of the application profile, when there is one.
fs::path ResolveSettingsPath(const fs::path& path, const ApplicationProfile* profile) {
  if (profile != nullptr && IsBareName(path)) return profile->Path().parent_path() / path;
  return path;
}

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

fs::path UserHomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return {};
}

}  // namespace

std::string SettingsStore::Get(std::string_view key, std::string_view def) {
  std::string value;
  Read(key, value, def);
  return value;
}

SettingsEntry SettingsStore::Entry(std::string_view key) {
  return SettingsEntry(std::string(key), Get(key, {}), *this);
}

SettingsFile::SettingsFile(std::filesystem::path path, std::string section, const ApplicationProfile* profile)
    : path_(std::move(path)), section_(std::move(section)), profile_(profile) {}

void SettingsFile::Read(std::string_view key, std::string& value, std::string_view def) {
  const std::optional<std::string> stored = ReadIniValue(ResolveSettingsPath(path_, profile_), section_, key);
  value = stored ? *stored : std::string(def);
  if (value.size() > kMaxSettingLength) value.resize(kMaxSettingLength);
}

bool SettingsFile::Write(std::string_view key, std::string_view value) {
  if (profile_ != nullptr && IsBareName(path_)) CreateParentFolder(profile_->Path());
  return WriteIniValue(ResolveSettingsPath(path_, profile_), section_, key, value);
}

SettingsEntry::SettingsEntry(std::string key, std::string value, SettingsStore& owner)
    : key_(std::move(key)), value_(std::move(value)), owner_(owner) {}

SettingsEntry& SettingsEntry::operator=(std::string_view text) {
  value_ = std::string(text);
  owner_.Write(key_, value_);
  return *this;
}

std::int32_t ParseSettingInt(std::string_view text) {
  // The "0x%x" form: taken only when the second character is a lower-case x.
  if (text.size() > 1 && text[1] == 'x') {
    if (text[0] != '0' || text.size() < 3 || HexDigitValue(text[2]) < 0) return 0;
    std::uint32_t value = 0;  // wraps beyond 32 bits, as scanf's %x does
    for (std::size_t i = 2; i < text.size() && HexDigitValue(text[i]) >= 0; ++i)
      value = value * 16u + static_cast<std::uint32_t>(HexDigitValue(text[i]));
    return static_cast<std::int32_t>(value);
  }
  return ParseDecimalInt(text);
}

std::int32_t ParseDecimalInt(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsAsciiSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  // Accumulated as a negative number so that the lowest value fits; out of range saturates.
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  std::int64_t value = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    value = value * 10 - (text[pos] - '0');
    if (value < kLowest) value = kLowest;
  }
  if (!negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

std::filesystem::path SettingsFilePathIn(const std::filesystem::path& home) {
  if (home.empty()) return fs::path(kSettingsFileName);
  return home / kSettingsFileName;
}

std::filesystem::path SettingsFilePath(const DataPlaces& places) { return SettingsFilePathIn(places.HomeFolder()); }

ApplicationProfile::ApplicationProfile(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path ApplicationProfile::DefaultPath() {
  // XDG base directories: a relative $XDG_CONFIG_HOME is to be ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  fs::path folder;
  if (config != nullptr && *config != '\0' && fs::path(config).is_absolute())
    folder = config;
  else
    folder = UserHomeFolder() / ".config";
  return folder / "vyr" / kSettingsFileName;
}

int ApplicationProfile::ReadInt(std::string_view section, std::string_view key, int def) const {
  std::optional<std::string> stored;
  if (overlay_ != nullptr) stored = overlay_->Read(section, key);
  if (!stored) return ReadFileInt(section, key, def);
  if (stored->empty()) return def;
  return ParseDecimalInt(*stored);
}

std::string ApplicationProfile::ReadString(std::string_view section, std::string_view key,
                                           std::string_view def) const {
  if (overlay_ != nullptr)
    if (std::optional<std::string> kept = overlay_->Read(section, key)) return *kept;
  return ReadFileString(section, key, def);
}

int ApplicationProfile::ReadFileInt(std::string_view section, std::string_view key, int def) const {
  const std::optional<std::string> stored = ReadIniValue(path_, section, key);
  // An empty value counts as absent, as with the Windows profile functions.
  if (!stored || stored->empty()) return def;
  return ParseDecimalInt(*stored);
}

std::string ApplicationProfile::ReadFileString(std::string_view section, std::string_view key,
                                               std::string_view def) const {
  const std::optional<std::string> stored = ReadIniValue(path_, section, key);
  return stored ? *stored : std::string(def);
}

bool ApplicationProfile::WriteInt(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool ApplicationProfile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (overlay_ != nullptr)
    if (std::optional<bool> stored = overlay_->Write(section, key, value)) return *stored;
  CreateParentFolder(path_);
  return WriteIniValue(path_, section, key, value);
}

ListColumnWidths::ListColumnWidths(ColumnList* list, std::string section, std::filesystem::path path,
                                   const ApplicationProfile* profile)
    : list_(list), section_(std::move(section)), path_(std::move(path)), profile_(profile) {}

namespace {

std::string WidthKey(std::string_view caption) {
  return "Width_" + std::string(caption.substr(0, kMaxCaptionLength));
}

}  // namespace

bool ListColumnWidths::LoadWidths() {
  if (list_ == nullptr) return true;
  const fs::path path = path_.empty() ? fs::path(kSettingsFileName) : path_;
  const int count = list_->ColumnCount();
  for (int column = 0; column < count; ++column) {
    const std::string key = WidthKey(list_->ColumnCaption(column));
    list_->SetColumnWidth(column,
                          ParseSettingInt(SettingsFile(path, section_, profile_).Get(key, kDefaultColumnWidth)));
  }
  return true;
}

bool ListColumnWidths::SaveWidths() {
  if (list_ == nullptr) return true;
  const fs::path path = path_.empty() ? fs::path(kSettingsFileName) : path_;
  const int count = list_->ColumnCount();
  bool allWritten = true;
  for (int column = 0; column < count; ++column) {
    const std::string key = WidthKey(list_->ColumnCaption(column));
    SettingsFile file(path, section_, profile_);
    allWritten = file.Write(key, std::to_string(list_->ColumnWidth(column))) && allWritten;
  }
  return allWritten;
}
