#pragma once
// `vyr --import-statement FILE...`: bank statements read without a window, their balances
// checked and the payments they executed marked in the journal.

#include <filesystem>
#include <iosfwd>
#include <vector>

class DataPlaces;

// One line per account (UTF-8) on `out`, the warnings after it; files that cannot be used
// and journal failures on `errors`. 0 when every statement adds up, 1 when one does not,
// 2 when a file is unusable; with several files, the worst.
int RunStatementCommand(const DataPlaces& places, const std::vector<std::filesystem::path>& files, std::ostream& out,
                        std::ostream& errors);
