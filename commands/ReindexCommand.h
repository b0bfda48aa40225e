#pragma once
// `vyr --reindex [DIR...]`: the journal of documents built anew from the action log, the
// history folder and the recorded folders, with the documents of the folders given added.

#include <filesystem>
#include <iosfwd>
#include <vector>

class DataPlaces;

// Reports the counts on `out` (UTF-8), the reason of a failure on `errors`; an exit code of
// CheckCommand.h.
int RunReindexCommand(const DataPlaces& places, const std::vector<std::filesystem::path>& folders, std::ostream& out,
                      std::ostream& errors);
