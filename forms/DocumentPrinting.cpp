#include "DocumentPrinting.h"

#include <vector>

#include "DataPlaces.h"
#include "FormIdentity.h"
#include "SupportLibrary.h"
#include "Settings.h"

bool PrintFormDocument(FormPrintingLibrary& library, const std::filesystem::path& templatePath,
                       const FieldMap& store, std::string_view formTitle, int copies,
                       PrintTarget* target) {
  if (templatePath.empty()) return false;
  const FormPrintingLibrary::FormHandle form = library.OpenForm(templatePath.string());
  if (form == 0) return false;

  std::vector<std::string> names;
  std::vector<std::string> values;
  names.reserve(store.size());
  values.reserve(store.size());
  for (const auto& [code, value] : store) {
    names.push_back(code);
    values.push_back(value);
  }
  library.SetFormData(form, names, values);

  const std::string title = PrintedDocumentTitle(formTitle, store);
  for (int copy = 0; copy < copies; ++copy) library.PrintForm(form, target, title, 0);
  library.CloseForm(form);
  return true;
}

std::string PrintedDocumentTitle(std::string_view formTitle, const FieldMap& store) {
  std::string title(formTitle);
  title += FieldValue(store, "NDOC");
  return title;
}

int ConfiguredCopies() { return Profile().ReadInt(kCommonFormsSection, kCopiesKey, kDefaultCopies); }

std::filesystem::path PrintTemplatesFolder() {
  return IsInstalledLayout() ? ShippedDataFolder() : GetProgramDirectory();
}

bool StoreConfiguredCopies(int copies) { return Profile().WriteInt(kCommonFormsSection, kCopiesKey, copies); }

std::filesystem::path PrintTemplatePath(const std::filesystem::path& programDirectory,
                                        std::string_view formId) {
  return programDirectory / (std::string(formId) + std::string(kPrintTemplateExtension));
}
