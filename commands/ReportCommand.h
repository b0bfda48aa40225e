#pragma once
// `vyr --report FROM TO [--csv OUT.csv]`: the payment report for the period (dates
// ДД.ММ.ГГГГ) as a CSV file, or on the standard output without --csv.

#include <filesystem>
#include <iosfwd>
#include <string_view>

class DataPlaces;

// `ownInn`: the documents of that organisation only (--organisation); empty for all.
int RunReportCommand(const DataPlaces& places, std::string_view fromUtf8, std::string_view toUtf8,
                     const std::filesystem::path& csv, std::ostream& out, std::ostream& errors,
                     std::string_view ownInn = {});
