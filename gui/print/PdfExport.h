#pragma once
// vyr --pdf OUT.pdf FILE.kyd... [--copies N]: documents printed through their forms'
// templates into one PDF file, one page per copy of each. Needs a running Qt GUI
// application (the offscreen platform serves); no window is shown.

#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "documents/DocumentToPrint.h"

class ApplicationProfile;
class DataPlaces;

inline constexpr int kPdfExportDone = 0;
inline constexpr int kPdfExportUnusableInput = 2;

// Copies: `copies` when given, else nCopyes of section "040106X" of `profile` (default 4). The
// template is <print templates folder of `places`>/<form id>.kym. Messages go to `errors`
// (UTF-8); the PDF appears complete or not at all. Returns kPdfExportDone or
// kPdfExportUnusableInput.
int ExportDocumentToPdf(const DataPlaces& places, const ApplicationProfile& profile,
                        const std::filesystem::path& document, const std::filesystem::path& pdf,
                        std::optional<int> copies, std::ostream& errors);
// The same for several documents, in their order, each with the copies: all of them or
// nothing. Every document that cannot be read or printed is named on `errors`.
int ExportDocumentsToPdf(const DataPlaces& places, const ApplicationProfile& profile,
                         const std::vector<std::filesystem::path>& documents, const std::filesystem::path& pdf,
                         std::optional<int> copies, std::ostream& errors);

// A document file read for printing as the window prints it (an older acceptance term given
// as a date becomes its days), its form known; nullopt with the reason on `errors` (UTF-8).
std::optional<DocumentToPrint> ReadDocumentToPrint(const std::filesystem::path& document, std::ostream& errors);
