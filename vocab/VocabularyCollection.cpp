#include "vocab/VocabularyCollection.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <system_error>

void VocabularyCollection::LoadAll(std::string_view pattern) {
  tables_.clear();
  if (pattern.empty()) return;
  std::string normalized(pattern);
  std::replace(normalized.begin(), normalized.end(), '\\', '/');
  const std::size_t slash = normalized.rfind('/');
  const std::filesystem::path folder =
      slash == std::string::npos ? std::filesystem::path(".")
                                 : std::filesystem::path(slash == 0 ? "/" : normalized.substr(0, slash));
  const std::string wildcard = slash == std::string::npos ? normalized : normalized.substr(slash + 1);

  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    // Matched without regard to letter case, as on the systems these files come from.
    if (fnmatch(wildcard.c_str(), it->path().filename().c_str(), FNM_CASEFOLD) == 0)
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());

  for (const auto& file : files) {
    auto table = std::make_unique<VocabularyTable>();
    table->Load(file);
    std::string name = table->GetName();
    tables_.insert_or_assign(std::move(name), std::move(table));
  }
}

VocabularyTable* VocabularyCollection::Find(std::string_view name) const {
  const auto found = tables_.find(name);
  return found == tables_.end() ? nullptr : found->second.get();
}

std::vector<std::string> VocabularyCollection::Names() const {
  std::vector<std::string> names;
  names.reserve(tables_.size());
  for (const auto& entry : tables_) names.push_back(entry.first);
  return names;
}
