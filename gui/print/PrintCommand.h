#pragma once
// vyr --print FILE.kyd... [--printer NAME] [--copies N]: documents printed on a printer of
// the print system without a window, as the window prints them. Needs a running Qt GUI
// application (the offscreen platform serves); no window is shown.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class ApplicationProfile;
class DataPlaces;
struct CheckSources;

inline constexpr int kPrintDone = 0;
inline constexpr int kPrintSomeNotPrinted = 1;
inline constexpr int kPrintUnusableInput = 2;

struct PrintCommandRequest {
  std::vector<std::filesystem::path> documents;
  std::optional<std::string> printer;  // UTF-8; none: the print system's default printer
  std::optional<int> copies;           // none: nCopyes of the profile
};

// Every document is read first: one that cannot be, an unknown printer (or no default one)
// or a number of copies outside 1..kMaxCopies prints nothing (kPrintUnusableInput). Then
// each document in turn is checked as the window's print checks it: one with faults is not
// printed and its faults are named on `errors`; its warnings go to `out`. Each other one
// goes to the printer as a job of its own named «Платежное поручение № 315», one copy
// painted and the copies asked of the print system, one-sided; then its history copy and
// its journal entry are written, as after the window's print, and a line on `out` says it
// was printed. kPrintDone when every document was printed, kPrintSomeNotPrinted when one
// was refused or not taken by the printer.
int RunPrintCommand(const DataPlaces& places, const ApplicationProfile& profile, const CheckSources& checks,
                    const PrintCommandRequest& request, std::ostream& out, std::ostream& errors);
