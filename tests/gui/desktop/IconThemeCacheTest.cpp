// The icon theme's cache read as the desktop's cache tool (gtk-update-icon-cache) writes it:
// every name it was given is found, no other; a damaged file finds nothing and ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/FileAccess.h"
#include "gui/desktop/IconThemeCache.h"
#include "tests/common/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A theme folder with an empty picture of each name, and the tool's cache of it.
std::string ToolCacheOf(const fs::path& theme, const std::vector<std::string>& names) {
  fs::create_directories(theme / "16x16" / "actions");
  std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=t\nDirectories=16x16/actions\n\n"
                                          "[16x16/actions]\nSize=16\nType=Fixed\n";
  for (const std::string& name : names) std::ofstream(theme / "16x16" / "actions" / (name + ".png")) << "png";
  const std::string command = "gtk-update-icon-cache -q -f -i '" + theme.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::error_code error;
  return ReadWholeFile(theme / "icon-theme.cache", error).value_or(std::string());
}

TEST(IconThemeCacheTest, EveryNameTheToolWroteIsFoundAndNoOther) {
  TemporaryFolder folder;
  std::vector<std::string> names;
  // Enough names that buckets hold chains.
  for (int i = 0; i < 60; ++i) names.push_back("icon-" + std::to_string(i));
  names.insert(names.end(), {"document-new", "edit-cut", "go-previous"});
  const std::string bytes = ToolCacheOf(folder.Path() / "t", names);
  ASSERT_FALSE(bytes.empty()) << "gtk-update-icon-cache (package gtk-update-icon-cache) did not write a cache";
  const IconThemeCache cache(bytes);
  ASSERT_TRUE(cache.Valid());
  for (const std::string& name : names) EXPECT_TRUE(cache.Has(name)) << name;
  for (const char* absent : {"document", "document-new-", "icon-60", "edit-cu", ""}) EXPECT_FALSE(cache.Has(absent)) << absent;
}

TEST(IconThemeCacheTest, ADamagedCacheFindsNothingAndEnds) {
  TemporaryFolder folder;
  const std::string bytes = ToolCacheOf(folder.Path() / "t", {"document-new"});
  ASSERT_FALSE(bytes.empty()) << "gtk-update-icon-cache (package gtk-update-icon-cache) did not write a cache";
  // One bucket whose icon chains to itself, under another name.
  std::string loop = std::string("\0\1\0\0\0\0\0\14\0\0\0\0", 12) + std::string("\0\0\0\1\0\0\0\24", 8) +
                     std::string("\0\0\0\24\0\0\0\40\0\0\0\0", 12) + "other";
  loop.push_back('\0');
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string otherVersion = bytes;
  otherVersion[1] = '\2';
  const Case cases[] = {
      {"cut short in its table", bytes.substr(0, 14)},
      {"cut short in its names", bytes.substr(0, bytes.size() / 2)},
      {"of another version", otherVersion},
      {"empty", std::string()},
      {"chaining an icon to itself", loop},
  };
  for (const Case& c : cases) EXPECT_FALSE(IconThemeCache(c.bytes).Has("document-new")) << c.what;
}

}  // namespace
