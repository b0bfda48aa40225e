#include "commands/BankImportCommand.h"

#include <ostream>

#include "vocab/BankDirectoryFiles.h"
#include "program/CheckCommand.h"
#include "core/CodePage.h"
#include "core/DataPlaces.h"

int RunBankImportCommand(const DataPlaces& places, const std::filesystem::path& file, std::ostream& out,
                         std::ostream& errors) {
  BankImportResult result = ImportBankDirectoryFile(file, places.FolderFor(DataKind::BankDirectories));
  if (!result.imported) {
    errors << Cp1251ToUtf8(result.message) << '\n';
    return kExitUnusableInput;
  }
  out << Cp1251ToUtf8(result.message) << '\n';
  return kExitCorrect;
}
