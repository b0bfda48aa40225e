#include "fuzz/core/IniFileFuzzBody.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "core/IniFile.h"

namespace {

struct Name {
  std::string_view section;
  std::string_view key;
};

// Names a settings file of the program holds, in the letter cases readers may meet.
constexpr std::array<Name, 8> kProbedNames = {{
    {"GUI", "MainWndPosLeft"},
    {"gui", "mainwndposleft"},
    {"GUI", "ActiveFormPane"},
    {"Voc_Wnd", "Width_Value"},
    {"0401060", "StartNo"},
    {"040106X", "nCopyes"},
    {"", "Orphan"},
    {"GUI", "Probe"},
}};

constexpr Name kWritten{"GUI", "Probe"};

std::vector<std::optional<std::string>> ReadAll(const std::filesystem::path& file) {
  std::vector<std::optional<std::string>> values;
  for (const Name& name : kProbedNames) values.push_back(ReadIniValue(file, name.section, name.key));
  return values;
}

bool IsWrittenKey(const Name& name) {
  // Lookup ignores letter case, so "gui"/"probe" would be the written key too.
  return name.section == kWritten.section && name.key == kWritten.key;
}

}  // namespace

std::string IniFileFuzzCheck(const std::uint8_t* data, std::size_t size, const std::filesystem::path& file) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const auto before = ReadAll(file);

  // The value is the input's tail: any bytes at all, line breaks and NUL included.
  const std::string value(bytes.substr(bytes.size() > 48 ? bytes.size() - 48 : 0));
  if (!WriteIniValue(file, kWritten.section, kWritten.key, value)) {
    // A file we refuse to rewrite must stay as it was.
    std::ifstream in(file, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return now == bytes ? std::string() : "a refused write changed the file";
  }
  if (ReadIniValue(file, kWritten.section, kWritten.key) != value) return "the written value did not come back";

  const auto after = ReadAll(file);
  for (std::size_t i = 0; i < kProbedNames.size(); ++i) {
    if (IsWrittenKey(kProbedNames[i])) continue;
    if (before[i] != after[i])
      return "writing [GUI] Probe changed [" + std::string(kProbedNames[i].section) + "] " +
             std::string(kProbedNames[i].key);
  }
  return {};
}

void IniFileFuzzBody(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = [] {
    char pattern[] = "/tmp/vyr-ini-fuzz-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd >= 0) ::close(fd);
    return std::filesystem::path(pattern);
  }();
  const std::string broken = IniFileFuzzCheck(data, size, file);
  if (!broken.empty()) {
    std::fprintf(stderr, "settings file fuzzer: %s\n", broken.c_str());
    std::abort();
  }
}
