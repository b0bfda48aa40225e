#include "BankImportCommand.h"

#include <ostream>

#include "BankDirectory.h"
#include "BankDirectoryFiles.h"
#include "CheckCommand.h"
#include "CodePage.h"
#include "DataPlaces.h"
#include "SupportLibrary.h"

int RunBankImportCommand(const std::filesystem::path& file, std::ostream& out, std::ostream& errors) {
  BankImportResult result = ImportBankDirectoryFile(file, DataFolderFor(DataKind::BankDirectories));
  if (!result.imported) {
    errors << Cp1251ToUtf8(result.message) << '\n';
    return kExitUnusableInput;
  }
  out << Cp1251ToUtf8(result.message) << '\n';
  return kExitCorrect;
}

std::string BankDirectoryVersionLine() {
  LoadBankDirectory(GetHomeDirectory() / "voc");
  std::string line = "\n" + Cp1251ToUtf8(BankDirectoryInUseSummary());
  if (const std::string error = BankDirectoryLoadError(); !error.empty()) line += "\n" + Cp1251ToUtf8(error);
  return line;
}
