#pragma once
// The gallery of document templates: documents kept under rubrics, one folder per rubric
// and one .kyd file per template. The shipped templates are read from the program's
// shipped folder and the user's own from the data folder; a user's template of the same
// rubric and name stands in for a shipped one, and nothing ever writes into the shipped
// folder. Rubrics and names are Windows-1251; file names on disk are UTF-8. With several
// organisations the current one has a part of its own beside the shared one: its template
// stands in for a shared or shipped one of the same rubric and name.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/FieldMap.h"

struct GalleryTemplate {
  std::string rubric;
  std::string name;
  std::filesystem::path file;
  bool shipped = false;
  bool own = false;  // of the organisation's own part
};

class TemplateGallery {
 public:
  // Lists the templates of both folders (either may be missing). A file that is no
  // document of a known form is reported in Problems() and skipped.
  void Load(const std::filesystem::path& shippedFolder, const std::filesystem::path& userFolder,
            const std::filesystem::path& ownFolder = {});
  // The current organisation's part (none: shared only).
  const std::filesystem::path& OwnFolder() const { return ownFolder_; }
  const std::vector<GalleryTemplate>& Templates() const { return templates_; }
  const std::vector<std::string>& Problems() const { return problems_; }
  // The rubrics in use, in the order of their names.
  std::vector<std::string> Rubrics() const;

  // Reads a template; false with the reason (1251) when it cannot be read.
  bool Read(const GalleryTemplate& entry, std::string& formId, FieldMap& fields, std::string& failure) const;
  // Keeps a document as a template of the user's under the rubric (made when new); an
  // existing template of that rubric and name is replaced. False with the reason (1251)
  // for an empty or unusable rubric or name, or a file that cannot be written. With `own`,
  // into the organisation's part (there must be one).
  bool Save(std::string_view rubric, std::string_view name, std::string_view formId, const FieldMap& fields,
            std::string& failure, bool own = false);

 private:
  std::filesystem::path userFolder_;
  std::filesystem::path shippedFolder_;
  std::filesystem::path ownFolder_;
  std::vector<GalleryTemplate> templates_;
  std::vector<std::string> problems_;
};
