#pragma once
// Where the document service records what was done with a document: the window's journal
// (its index shared with the rebuild thread) or the journal a command opens for itself.

#include <filesystem>
#include <string>
#include <vector>

#include "journal/Journal.h"

class JournalRecorder {
 public:
  virtual ~JournalRecorder() = default;

  // The action into the action log and the index; false with the reason (Windows-1251, for
  // the user) when it was not recorded.
  virtual bool Record(const JournalEvent& event, std::string* error) = 0;
  // Many actions at once; a recorder that cannot do better records them one by one.
  virtual bool RecordAll(std::vector<JournalEvent> events, std::string* error) {
    for (const JournalEvent& event : events)
      if (!Record(event, error)) return false;
    return true;
  }
  // A folder documents were opened from; nothing is said when it cannot be recorded.
  virtual void RecordFolder(const std::filesystem::path& folder) = 0;
};
