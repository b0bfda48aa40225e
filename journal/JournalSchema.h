#pragma once
// The index's schema as a list of steps: step N takes a database of version N - 1 to
// version N (PRAGMA user_version). A step that changes what the rows hold asks for a
// rebuild from the documents and the action log once it has run.

#include <span>
#include <string_view>

struct SchemaStep {
  int version;
  std::string_view sql;
  bool rebuildAfter;
};

std::span<const SchemaStep> JournalSchemaSteps();
// The version the program writes: the last step's.
int JournalSchemaVersion();
// The oldest version read as it is where the index cannot be brought up to date (a folder
// that cannot be written): the steps after it change no rows, only how they are written.
int JournalSchemaOldestReadable();

// The triggers that take a deleted document out of the full-text index and out of the
// counts per day: a rebuild empties the tables at once without them and puts them back as
// the schema wrote them.
inline constexpr std::string_view kFullTextDeleteTrigger = "documents_text_delete";
inline constexpr std::string_view kDayCountsDeleteTrigger = "document_days_delete";
// From this version on the index keeps its counts per day in document_days.
inline constexpr int kDayCountsVersion = 4;
