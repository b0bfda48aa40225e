#pragma once
// The window program on temporary folders: a program folder with the build's vocabularies
// and print templates,
// the home directory (settings file) and the application profile, so that no test touches
// the user's files.

#include <filesystem>
#include <optional>

#include "core/Settings.h"
#include "core/SupportLibrary.h"
#include "forms/SingleTaxPayment.h"
#include "program/ProgramCommandLine.h"
#include "tests/common/TempFolder.h"
#include "vocab/BankDirectory.h"

struct AppTestFolders {
  AppTestFolders() {
    std::filesystem::create_directories(folder / "program");
    std::filesystem::copy(std::filesystem::path(VYR_PROGRAM_DIR) / "voc", folder / "program" / "voc",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(std::filesystem::path(VYR_PROGRAM_DIR) / "templates", folder / "program" / "templates",
                          std::filesystem::copy_options::recursive);
    for (const char* form : {"0401060.kym", "0401061.kym"})
      std::filesystem::copy_file(std::filesystem::path(VYR_PROGRAM_DIR) / form, folder / "program" / form);
    SetProgramDirectory(folder / "program");
    SetApplicationProfilePath(ProfileFile());
  }

  std::filesystem::path ProfileFile() const { return folder / "profile" / "vyr_l.ini"; }
  std::filesystem::path SettingsPath() const { return folder / "vyr_l.ini"; }
  // The directory of banks as the window's start loads it, from these folders, for a window
  // made now (it goes before the folders do). Loaded again at each call.
  BankDirectory& LoadBankDirectory() {
    directory = LoadProgramBankDirectory();
    return directory;
  }
  // The single tax payment's rules of these folders, read again at each call, likewise.
  const SingleTaxPaymentRules* ReadSingleTaxPaymentRules() {
    singleTaxPayment = ReadProgramSingleTaxPaymentRules();
    return singleTaxPayment ? &*singleTaxPayment : nullptr;
  }

  TemporaryFolder folder;
  ScopedEnvironment home{"VYR_HOME", folder.Path().string()};
  BankDirectory directory;
  std::optional<SingleTaxPaymentRules> singleTaxPayment;
};
