#include "program/CheckCommand.h"

#include <algorithm>

#include <ostream>
#include <string>

#include "core/CodePage.h"
#include "forms/DocumentChecks.h"
#include "store/DocumentFile.h"

namespace {

int CheckDocument(const std::filesystem::path& document, const CheckSources& sources, std::ostream& out,
                  std::ostream& errors) {
  std::string error;
  const auto content = LoadDocumentFile(document, &error);
  if (!content) {
    errors << Cp1251ToUtf8(error) << '\n';
    return kExitUnusableInput;
  }
  if (!content->warning.empty()) errors << Cp1251ToUtf8(content->warning) << '\n';
  const auto outcome =
      CheckDocumentForForm(content->formId, content->fields, ProgramCheckContext(content->formId, sources));
  if (!outcome) {
    errors << document.string() << ": "
           << Cp1251ToUtf8("неизвестная форма документа \""_w) << Cp1251ToUtf8(ShortenedForMessage(content->formId))
           << "\"\n";
    return kExitUnusableInput;
  }
  if (outcome->passed && outcome->messages.empty()) {
    out << Cp1251ToUtf8("Документ заполнен правильно"_w) << '\n';
    return kExitCorrect;
  }
  for (const auto& message : outcome->messages) out << Cp1251ToUtf8(message) << '\n';
  return kExitFaults;
}

}  // namespace

int RunCheckCommand(const std::filesystem::path& document, const CheckSources& sources, std::ostream& out,
                    std::ostream& errors) {
  return CheckDocument(document, sources, out, errors);
}

int RunCheckCommand(const std::vector<std::filesystem::path>& documents, const CheckSources& sources,
                    std::ostream& out, std::ostream& errors) {
  if (documents.size() == 1) return RunCheckCommand(documents.front(), sources, out, errors);
  int worst = kExitCorrect;
  for (const std::filesystem::path& document : documents) {
    out << "== " << EscapeInvalidUtf8(document.string()) << '\n';
    out.flush();
    worst = std::max(worst, CheckDocument(document, sources, out, errors));
  }
  return worst;
}
