#pragma once
// Moving a workstation in: its journal's documents and action log, its counterparty book and
// its own templates uploaded to the office journal. Every item keeps an identity of its own
// (the workstation and the document's path, the workstation and the log line), so a second
// push adds nothing and a document changed since is brought up to date.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class OfficeJournal;

struct OfficePushSources {
  std::filesystem::path journalFolder;   // the local journal (index and action log)
  std::filesystem::path groupsFolder;    // the counterparty book
  std::filesystem::path galleryFolder;   // the user's own templates
};

struct OfficePushCount {
  std::size_t added = 0, changed = 0, unchanged = 0, refused = 0;
};

struct OfficePushOutcome {
  bool completed = false;  // false: the local journal could not be read (the reason in messages)
  OfficePushCount documents, actions, counterparties, templates;
  std::size_t unreadable = 0;         // documents of the journal that could not be read
  std::vector<std::string> messages;  // refusals and problems, Windows-1251, one each
};

OfficePushOutcome PushToOffice(OfficeJournal& office, const OfficePushSources& sources, const std::string& workstation);
