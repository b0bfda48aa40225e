#pragma once
// `vyr --import-banks FILE`: a directory of banks imported without a window.

#include <filesystem>
#include <iosfwd>
#include <string>

class DataPlaces;

// Imports the file (ED807 XML, a zip holding one, or a dBase table) into the data folder
// for directories. Prints what was loaded (UTF-8) on `out` and returns 0, or prints why
// the file was refused on `errors` and returns 2; the directory in use is then unchanged.
int RunBankImportCommand(const DataPlaces& places, const std::filesystem::path& file, std::ostream& out,
                         std::ostream& errors);
