// The window imports a bank directory through the commands module (the window's own module has
// no zip library): the module's entry, loaded as the window loads it, gives back the imported
// directory whole, or the reason a file was refused with nothing written.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "vocab/BankDirectoryFiles.h"
#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "program/ProgramModules.h"
#include "tests/common/TempFolder.h"

namespace {

namespace fs = std::filesystem;

BankImportEntry ModuleImportEntry() {
  const fs::path module = fs::path(VYR_PROGRAM_DIR) / kCommandModuleFile;
  void* handle = dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  return reinterpret_cast<BankImportEntry>(dlsym(handle, kBankImportEntry));
}

TEST(CommandModuleImport, GivesBackTheImportedDirectoryWhole) {
  const BankImportEntry import = ModuleImportEntry();
  ASSERT_NE(import, nullptr) << dlerror();
  TemporaryFolder folder;
  const fs::path source = fs::path(VYR_TEST_DATA_DIR) / "vocab" / "ed807" / "20260417_ED807_first40.xml";
  const fs::path banks = folder / "banks";
  BankImportResult result;
  import(&source, &banks, &result);

  ASSERT_TRUE(result.imported) << Cp1251ToUtf8(result.message);
  ASSERT_TRUE(result.directory.has_value());
  EXPECT_EQ(result.directory->Count(), 40u);
  EXPECT_NE(Cp1251ToUtf8(result.message).find("40"), std::string::npos) << Cp1251ToUtf8(result.message);
  // The first entry's BIK is found again in the directory handed over between the modules.
  const std::string firstBik(result.directory->Bik(0));
  EXPECT_EQ(result.directory->Find(firstBik), std::optional<std::size_t>(0));
  // What the module wrote is what the window loads at its next start.
  std::string error;
  const auto loaded = LoadImportedBankDirectory(banks, error);
  ASSERT_TRUE(loaded.has_value()) << Cp1251ToUtf8(error);
  EXPECT_EQ(loaded->Count(), 40u);
}

TEST(CommandModuleImport, RefusesAFileThatIsNoDirectoryAndWritesNothing) {
  const BankImportEntry import = ModuleImportEntry();
  ASSERT_NE(import, nullptr) << dlerror();
  TemporaryFolder folder;
  const fs::path source = folder / "not-a-directory.xml";
  ASSERT_FALSE(ReplaceFileContents(source, "<html>no banks here</html>"));
  const fs::path banks = folder / "banks";
  BankImportResult result;
  import(&source, &banks, &result);

  EXPECT_FALSE(result.imported);
  EXPECT_FALSE(result.directory.has_value());
  EXPECT_FALSE(result.message.empty());
  std::string error;
  EXPECT_FALSE(LoadImportedBankDirectory(banks, error).has_value());
}

}  // namespace
