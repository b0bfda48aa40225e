#include "gui/journal/DocumentJournal.h"

#include <QMetaObject>

#include "qt/QtText.h"

DocumentJournal::DocumentJournal(std::filesystem::path folder, std::filesystem::path historyFolder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), historyFolder_(std::move(historyFolder)) {}

DocumentJournal::~DocumentJournal() { StopRebuild(); }

Journal* DocumentJournal::Index() const {
  if (!opened_) {
    opened_ = true;
    std::string error;
    journal_ = Journal::Open(folder_, &error);
    if (!journal_) openError_ = ToQString(error);
  }
  return journal_.get();
}

const QString& DocumentJournal::OpenError() const {
  Index();
  return openError_;
}

QString DocumentJournal::Notice() const {
  if (!Index()) return openError_;
  return ToQString(journal_->Notice());
}

bool DocumentJournal::Record(const JournalEvent& event, std::string* error) {
  if (!Index()) {
    if (error) *error = ToCp1251(openError_).value_or(std::string());
    return false;
  }
  std::string reason;
  const bool recorded = journal_->Record(event, &reason);
  if (!recorded && error) *error = reason;
  emit changed();
  return recorded;
}

void DocumentJournal::RecordFolder(const std::filesystem::path& folder) {
  if (Index() && !journal_->ReadOnly()) journal_->RecordFolder(folder, nullptr);
}

void DocumentJournal::StartPendingRebuild() {
  if (Index() && journal_->NeedsRebuild()) StartRebuild();
}

void DocumentJournal::StartRebuild(std::vector<std::filesystem::path> extraFolders) {
  if (!Index() || journal_->ReadOnly() || rebuilding_) return;
  if (worker_.joinable()) worker_.join();
  rebuilding_ = true;
  stop_ = false;
  // The worker has a connection of its own; SQLite connections stay on their thread.
  worker_ = std::thread([this, folder = folder_, history = historyFolder_, extra = std::move(extraFolders)] {
    RebuildOutcome outcome;
    std::string error;
    if (auto own = Journal::Open(folder, &error)) {
      outcome = own->Rebuild(
          {history, extra},
          [this](std::size_t done, std::size_t total) {
            emit rebuildProgress(static_cast<qulonglong>(done), static_cast<qulonglong>(total));
          },
          &stop_);
    } else {
      outcome.error = error;
    }
    QMetaObject::invokeMethod(this, [this, outcome] { OnWorkerFinished(outcome); }, Qt::QueuedConnection);
  });
}

void DocumentJournal::StopRebuild() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  rebuilding_ = false;
}

void DocumentJournal::OnWorkerFinished(const RebuildOutcome& outcome) {
  if (worker_.joinable()) worker_.join();
  rebuilding_ = false;
  QString message;
  if (outcome.completed) {
    message = QStringLiteral("Журнал документов построен: %1").arg(CountedText(outcome.documents, kDocumentNoun));
    if (outcome.unreadable > 0) message += QStringLiteral(", из них нечитаемых: %1").arg(outcome.unreadable);
  } else if (!outcome.stopped) {
    message = ToQString(outcome.error);
  }
  emit rebuildFinished(outcome.completed, message);
  emit changed();
}
