#pragma once
// The journal of a command-line run: the index in the journal's folder, opened on the first
// record, written on the calling thread.

#include <filesystem>
#include <memory>
#include <string>

#include "documents/JournalRecorder.h"
#include "journal/Journal.h"

class DirectJournalRecorder : public JournalRecorder {
 public:
  explicit DirectJournalRecorder(std::filesystem::path folder);
  ~DirectJournalRecorder() override;

  bool Record(const JournalEvent& event, std::string* error) override;
  bool RecordAll(std::vector<JournalEvent> events, std::string* error) override;
  void RecordFolder(const std::filesystem::path& folder) override;

 private:
  Journal* Index();

  std::filesystem::path folder_;
  std::unique_ptr<Journal> journal_;
  std::string openError_;
  bool opened_ = false;
};
