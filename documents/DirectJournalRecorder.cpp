#include "documents/DirectJournalRecorder.h"

DirectJournalRecorder::DirectJournalRecorder(std::filesystem::path folder) : folder_(std::move(folder)) {}

DirectJournalRecorder::~DirectJournalRecorder() = default;

Journal* DirectJournalRecorder::Index() {
  if (!opened_) {
    opened_ = true;
    journal_ = Journal::Open(folder_, &openError_);
  }
  return journal_.get();
}

bool DirectJournalRecorder::Record(const JournalEvent& event, std::string* error) {
  Journal* journal = Index();
  if (journal == nullptr) {
    if (error) *error = openError_;
    return false;
  }
  return journal->Record(event, error);
}

bool DirectJournalRecorder::RecordAll(std::vector<JournalEvent> events, std::string* error) {
  Journal* journal = Index();
  if (journal == nullptr) {
    if (error) *error = openError_;
    return false;
  }
  return journal->RecordAll(std::move(events), error);
}

void DirectJournalRecorder::RecordFolder(const std::filesystem::path& folder) {
  if (Journal* journal = Index(); journal && !journal->ReadOnly()) journal->RecordFolder(folder, nullptr);
}
