#include "BankImportCommand.h"

#include <ostream>

#include "BankDirectoryFiles.h"
#include "CheckCommand.h"
#include "CodePage.h"
#include "DataPlaces.h"

int RunBankImportCommand(const std::filesystem::path& file, std::ostream& out, std::ostream& errors) {
  BankImportResult result = ImportBankDirectoryFile(file, DataFolderFor(DataKind::BankDirectories));
  if (!result.imported) {
    errors << Cp1251ToUtf8(result.message) << '\n';
    return kExitUnusableInput;
  }
  out << Cp1251ToUtf8(result.message) << '\n';
  return kExitCorrect;
}
