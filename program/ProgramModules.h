#pragma once
// The program is a small executable and the modules it loads only when a run needs them, so
// that each run loads no more libraries than it uses:
//   vyr            the command line, --check, --help, --version (Qt Core, the directory's index)
//   vyr_commands.so  the journal, the exchange with the bank and the imports (SQLite, zip)
//   vyr_gui.so     the window, the printing into PDF and on a printer (widgets, fonts, the
//                  platform plugin, the print system's)
//   vyr_qr.so      the QR codes of pictures and PDFs (ZXing-C++, Poppler), loaded by the window
//                  and vyr --from-qr when they look for a code (commands/QrFinderModule.h)
// The modules lie beside the executable in the build's program folder, in the module folder
// of an installed PREFIX/bin/vyr (ModuleLoader.h).
//
// Each module carries its own copy of the program's libraries: it is entered before the
// program has set anything up, and sets up its own run (program directory, settings).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// vyr --pdf OUT.pdf FILE.kyd... [--copies N], the command line already checked.
struct PdfRequest {
  std::vector<std::filesystem::path> documents;
  std::filesystem::path pdf;
  std::optional<int> copies;
};

// vyr --print FILE.kyd... [--printer NAME] [--copies N], the command line already checked.
struct PrintRequest {
  std::vector<std::filesystem::path> documents;
  std::optional<std::string> printer;  // UTF-8
  std::optional<int> copies;
};

// The modules' entries, looked up by these names. The modules are built with the program, so
// the entries may pass C++ objects.
inline constexpr const char* kCommandModuleFile = "vyr_commands.so";
inline constexpr const char* kGuiModuleFile = "vyr_gui.so";
inline constexpr const char* kCommandEntry = "VyrRunCommand";
inline constexpr const char* kWindowEntry = "VyrRunWindow";
inline constexpr const char* kPdfEntry = "VyrRunPdf";
inline constexpr const char* kPrintEntry = "VyrRunPrint";
using CommandEntry = int (*)(int argc, char** argv);
using WindowEntry = int (*)(int argc, char** argv);
using PdfEntry = int (*)(int argc, char** argv, const PdfRequest* request);
using PrintEntry = int (*)(int argc, char** argv, const PrintRequest* request);
// The window imports a bank directory through the commands module, which has the zip library,
// so that the window's start loads neither it nor the cryptography library it brings.
struct BankImportResult;
inline constexpr const char* kBankImportEntry = "VyrImportBankDirectory";
using BankImportEntry = void (*)(const std::filesystem::path* file, const std::filesystem::path* dataFolder,
                                 BankImportResult* result);

// In the program: the module loaded and its entry run with the whole command line; its exit
// code. A module that cannot be loaded is reported on stderr with the reason; the window then
// exits 1, a command and the PDF 2.
int RunCommandModule(int argc, char** argv);
int RunWindowModule(int argc, char** argv);
int RunPdfModule(int argc, char** argv, const PdfRequest& request);
int RunPrintModule(int argc, char** argv, const PrintRequest& request);

// The entries are exported from a module under their C names.
#define VYR_MODULE_ENTRY extern "C" __attribute__((visibility("default")))
