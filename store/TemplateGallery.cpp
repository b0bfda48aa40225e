#include "store/TemplateGallery.h"

#include <algorithm>
#include <map>

#include "core/CodePage.h"
#include "store/DocumentFile.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemplateExtension = ".kyd";
constexpr std::size_t kLongestName = 100;

// A rubric or name that can be a file name: no separators, no control characters, not
// "." or "..", not empty, not too long. Windows-1251 in, UTF-8 out; nullopt when unusable.
std::optional<std::string> FileNamePart(std::string_view text) {
  std::string trimmed(text);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(trimmed.begin());
  if (trimmed.empty() || trimmed.size() > kLongestName || trimmed == "." || trimmed == "..") return std::nullopt;
  for (char c : trimmed)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
  return Cp1251ToUtf8(trimmed);
}

void ListFolder(const fs::path& folder, bool shipped, bool own, std::map<std::pair<std::string, std::string>, GalleryTemplate>& found,
                std::vector<std::string>& problems) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  for (const auto& rubric : fs::directory_iterator(folder, error)) {
    if (!rubric.is_directory(error)) continue;
    const auto rubricName = Utf8ToCp1251(rubric.path().filename().string());
    if (!rubricName) continue;
    for (const auto& file : fs::directory_iterator(rubric.path(), error)) {
      if (file.path().extension() != kTemplateExtension || !file.is_regular_file(error)) continue;
      const auto name = Utf8ToCp1251(file.path().stem().string());
      std::string failure;
      const auto content = LoadDocumentFile(file.path(), &failure);
      if (!content || FormTitleById(content->formId).empty()) {
        problems.push_back(content ? FileErrorMessage("прочитать шаблон"_w, file.path(), "это не документ известной формы"_w)
                                   : failure);
        continue;
      }
      if (!name) continue;
      found[{*rubricName, *name}] = GalleryTemplate{*rubricName, *name, file.path(), shipped, own};
    }
  }
}

}  // namespace

void TemplateGallery::Load(const fs::path& shippedFolder, const fs::path& userFolder, const fs::path& ownFolder) {
  shippedFolder_ = shippedFolder;
  userFolder_ = userFolder;
  ownFolder_ = ownFolder;
  templates_.clear();
  problems_.clear();
  std::map<std::pair<std::string, std::string>, GalleryTemplate> found;
  ListFolder(shippedFolder, true, false, found, problems_);
  ListFolder(userFolder, false, false, found, problems_);  // the user's own stand in for shipped ones
  if (!ownFolder.empty()) ListFolder(ownFolder, false, true, found, problems_);  // the organisation's for both
  for (auto& [key, entry] : found) templates_.push_back(std::move(entry));
}

std::vector<std::string> TemplateGallery::Rubrics() const {
  std::vector<std::string> rubrics;
  for (const GalleryTemplate& entry : templates_)
    if (std::find(rubrics.begin(), rubrics.end(), entry.rubric) == rubrics.end()) rubrics.push_back(entry.rubric);
  return rubrics;
}

bool TemplateGallery::Read(const GalleryTemplate& entry, std::string& formId, FieldMap& fields,
                           std::string& failure) const {
  const auto content = LoadDocumentFile(entry.file, &failure);
  if (!content) return false;
  if (FormTitleById(content->formId).empty()) {
    failure = FileErrorMessage("прочитать шаблон"_w, entry.file, "это не документ известной формы"_w);
    return false;
  }
  formId = content->formId;
  fields = content->fields;
  return true;
}

bool TemplateGallery::Save(std::string_view rubric, std::string_view name, std::string_view formId,
                           const FieldMap& fields, std::string& failure, bool own) {
  if (own && ownFolder_.empty()) {
    failure = "Шаблоны организации можно сохранять, когда организаций несколько"_w;
    return false;
  }
  const auto rubricFile = FileNamePart(rubric);
  const auto nameFile = FileNamePart(name);
  if (!rubricFile || !nameFile) {
    failure = "Рубрика и название шаблона не должны быть пустыми и не могут содержать знаки / и \\"_w;
    return false;
  }
  const fs::path folder = (own ? ownFolder_ : userFolder_) / *rubricFile;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    failure = FileErrorMessage("создать папку"_w, folder, error);
    return false;
  }
  const fs::path file = folder / (*nameFile + std::string(kTemplateExtension));
  if (!SaveDocumentFile(file, formId, fields, &failure)) return false;
  Load(shippedFolder_, userFolder_, ownFolder_);
  return true;
}
