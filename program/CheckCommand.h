#pragma once
// `vyr --check FILE.kyd`: the check command's flow over a document file, for scripts.

#include <filesystem>
#include <vector>
#include <iosfwd>

struct CheckSources;

// Exit codes of the headless commands.
inline constexpr int kExitCorrect = 0;
inline constexpr int kExitFaults = 1;
inline constexpr int kExitUnusableInput = 2;

// Plain: the lines of the messages. Json (--json): one JSON object per file and line,
// {"file", "verdict" (correct, warnings, faults, unusable), "messages": [{"severity" (fault,
// warning), "field": {"id", "number", "name"} or null, "text"}]}, and "reason" for an unusable file.
enum class CheckOutput { Plain, Json };

// Prints every check message (UTF-8), one per line: the faults, then the warnings, each
// beginning «Замечание: », or "Документ заполнен правильно" on `out`; reasons the file
// cannot be checked go to `errors`. Returns an exit code above: 0 with warnings alone.
// Several documents: a line "== FILE" before the messages of each; the exit is the worst of
// them (2 over 1 over 0). One document prints its messages alone. All are checked against
// the one directory of banks and the rules given. Json prints the same messages in the same order.
int RunCheckCommand(const std::vector<std::filesystem::path>& documents, const CheckSources& sources,
                    std::ostream& out, std::ostream& errors, CheckOutput output = CheckOutput::Plain);
int RunCheckCommand(const std::filesystem::path& document, const CheckSources& sources, std::ostream& out,
                    std::ostream& errors, CheckOutput output = CheckOutput::Plain);
