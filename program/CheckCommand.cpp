#include "program/CheckCommand.h"

#include <algorithm>

#include <ostream>
#include <string>

#include "vocab/BankDirectory.h"
#include "core/CodePage.h"
#include "forms/DocumentChecks.h"
#include "store/DocumentFile.h"
#include "core/SupportLibrary.h"

namespace {

// The same directory as the window's, so that both give the same verdict; loaded once per
// run, whatever the number of documents.
void LoadDirectoryForChecks() { LoadBankDirectory(std::filesystem::absolute(GetHomeDirectory() / "voc")); }

int CheckDocument(const std::filesystem::path& document, std::ostream& out, std::ostream& errors) {
  std::string error;
  const auto content = LoadDocumentFile(document, &error);
  if (!content) {
    errors << Cp1251ToUtf8(error) << '\n';
    return kExitUnusableInput;
  }
  if (!content->warning.empty()) errors << Cp1251ToUtf8(content->warning) << '\n';
  const auto outcome = CheckDocumentForForm(content->formId, content->fields);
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
  for (const std::string& line : outcome->Lines()) out << Cp1251ToUtf8(line) << '\n';
  return outcome->passed ? kExitCorrect : kExitFaults;
}

}  // namespace

int RunCheckCommand(const std::filesystem::path& document, std::ostream& out, std::ostream& errors) {
  LoadDirectoryForChecks();
  return CheckDocument(document, out, errors);
}

int RunCheckCommand(const std::vector<std::filesystem::path>& documents, std::ostream& out, std::ostream& errors) {
  if (documents.size() == 1) return RunCheckCommand(documents.front(), out, errors);
  LoadDirectoryForChecks();
  int worst = kExitCorrect;
  for (const std::filesystem::path& document : documents) {
    out << "== " << EscapeInvalidUtf8(document.string()) << '\n';
    out.flush();
    worst = std::max(worst, CheckDocument(document, out, errors));
  }
  return worst;
}
