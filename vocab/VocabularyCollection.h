#pragma once
// All vocabularies of a folder, by name (the first line of each file).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vocab/VocabularyTable.h"

class VocabularyCollection {
 public:
  // Replaces the contents by the vocabularies of every file matching the pattern: a folder
  // and a wildcard such as "/opt/vyr/voc/*.vc1" ("\" and "/" both separate). Files are read
  // in the order of their names, so of two files with one vocabulary name the later name wins.
  // A file that cannot be read enters an empty table under the empty name.
  void LoadAll(std::string_view pattern);

  // The vocabulary of that name (compared byte by byte, letter case included), or null.
  VocabularyTable* Find(std::string_view name) const;

  std::vector<std::string> Names() const;
  std::size_t Size() const { return tables_.size(); }
  void Clear() { tables_.clear(); }

 private:
  std::map<std::string, std::unique_ptr<VocabularyTable>, std::less<>> tables_;
};
