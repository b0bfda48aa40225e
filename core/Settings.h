#pragma once
// The two settings stores: the settings file vyr_l.ini in the home directory (window
// state, read through SettingsFile one section at a time) and the application profile
// (form defaults and options). Nothing is cached: every read goes to the file, every
// write reaches it at once. Texts are Windows-1251.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ApplicationProfile;
class DataPlaces;
class SettingsEntry;

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // At most 199 characters of a stored value come back; `value` gets `def` when absent.
  virtual void Read(std::string_view key, std::string& value, std::string_view def) = 0;
  virtual bool Write(std::string_view key, std::string_view value) = 0;

  std::string Get(std::string_view key, std::string_view def);
  SettingsEntry Entry(std::string_view key);
};

class SettingsFile : public SettingsStore {
 public:
  // A bare file name, with no folder, is resolved the way the Windows profile functions
  // resolve one: in the folder of `profile` (made on the first write), so "vyr_l.ini" alone
  // (an empty home folder) is the profile itself. Without a profile, as any relative path.
  SettingsFile(std::filesystem::path path, std::string section, const ApplicationProfile* profile = nullptr);
  void Read(std::string_view key, std::string& value, std::string_view def) override;
  bool Write(std::string_view key, std::string_view value) override;

 private:
  std::filesystem::path path_;
  std::string section_;
  const ApplicationProfile* profile_;
};

class SettingsEntry {
 public:
  SettingsEntry(std::string key, std::string value, SettingsStore& owner);
  SettingsEntry& operator=(std::string_view text);  // writes at once
  const std::string& Value() const { return value_; }

 private:
  std::string key_;
  std::string value_;
  SettingsStore& owner_;
};

// "0x1A" -> 26 (lower-case x only), otherwise leading decimal with sign; 0 when not a number.
std::int32_t ParseSettingInt(std::string_view text);
// Plain decimal reading: optional blanks, sign, digits; 0 when none.
std::int32_t ParseDecimalInt(std::string_view text);

inline constexpr std::string_view kSettingsFileName = "vyr_l.ini";
// The settings file: <home folder>/vyr_l.ini.
std::filesystem::path SettingsFilePath(const DataPlaces& places);
// The same for a given home directory; an empty one gives the bare "vyr_l.ini",
// which SettingsFile resolves to the application profile, so both stores share it.
std::filesystem::path SettingsFilePathIn(const std::filesystem::path& home);

// Keys of the profile that another keeper answers for: the own requisites, the numbering
// and the defaults of the current organisation live in its own file, so that every reader
// and writer of those keys reaches the organisation chosen at the moment.
class ProfileOverlay {
 public:
  virtual ~ProfileOverlay() = default;
  // The value of a key the overlay keeps; nullopt for a key it does not keep (the profile
  // file answers then).
  virtual std::optional<std::string> Read(std::string_view section, std::string_view key) const = 0;
  // nullopt for a key it does not keep; otherwise whether the value was stored.
  virtual std::optional<bool> Write(std::string_view section, std::string_view key, std::string_view value) = 0;
};

// The application profile: a second vyr_l.ini, $XDG_CONFIG_HOME/vyr/ (default ~/.config/vyr/).
// The program makes one at its start and hands it to what reads or writes its settings.
class ApplicationProfile {
 public:
  explicit ApplicationProfile(std::filesystem::path path);
  static std::filesystem::path DefaultPath();

  const std::filesystem::path& Path() const { return path_; }
  int ReadInt(std::string_view section, std::string_view key, int def) const;  // decimal; empty = def
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def = {}) const;
  bool WriteInt(std::string_view section, std::string_view key, int value);
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

  // From now on the keys `overlay` keeps are read from and written to it (nullptr: none).
  // The overlay outlives the profile's use.
  void SetOverlay(ProfileOverlay* overlay) { overlay_ = overlay; }
  // The profile file alone, past any overlay: what the settings held before organisations.
  std::string ReadFileString(std::string_view section, std::string_view key, std::string_view def = {}) const;
  int ReadFileInt(std::string_view section, std::string_view key, int def) const;

 private:
  std::filesystem::path path_;
  ProfileOverlay* overlay_ = nullptr;
};

// What ListColumnWidths needs of a list control: the Qt list plugs in behind it.
class ColumnList {
 public:
  virtual ~ColumnList() = default;
  virtual int ColumnCount() const = 0;
  virtual std::string ColumnCaption(int column) const = 0;  // 1251
  virtual int ColumnWidth(int column) const = 0;
  virtual void SetColumnWidth(int column, int width) = 0;
};

// Column widths of a list in one section: keys "Width_" + caption, default 120.
class ListColumnWidths {
 public:
  // An empty path means the bare "vyr_l.ini"; a bare name is resolved as SettingsFile
  // resolves it, in the folder of `profile`.
  ListColumnWidths(ColumnList* list, std::string section, std::filesystem::path path,
                   const ApplicationProfile* profile = nullptr);
  bool LoadWidths();  // true
  bool SaveWidths();  // false when a width could not be written

 private:
  ColumnList* list_;
  std::string section_;
  std::filesystem::path path_;
  const ApplicationProfile* profile_;
};
