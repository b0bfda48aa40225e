#pragma once
// A directory file of real size made from a real sample: its head, its entries again and
// again under BIKs 9xxxxxxxx, its end. The sample stays as it is in the first entries.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

inline std::string RealSizeEd807(const std::string& sample, std::size_t entriesWanted) {
  const std::size_t first = sample.find("<BICDirectoryEntry");
  const std::size_t end = sample.rfind("</ED807>");
  std::vector<std::string> entries;
  for (std::size_t at = first; at < end;) {
    const std::size_t next = sample.find("</BICDirectoryEntry>", at) + std::strlen("</BICDirectoryEntry>");
    entries.push_back(sample.substr(at, next - at));
    at = next;
  }
  const std::string attribute = "<BICDirectoryEntry BIC=\"";
  std::string file = sample.substr(0, first);
  for (std::size_t i = 0; i < entriesWanted; ++i) {
    std::string entry = entries[i % entries.size()];
    if (i >= entries.size()) {
      char bik[16];
      std::snprintf(bik, sizeof bik, "9%08zu", i);
      entry.replace(entry.find(attribute) + attribute.size(), 9, bik);
    }
    file += entry;
  }
  return file + sample.substr(end);
}
