#pragma once
// The window's journal of documents: the index in the journal's data place, opened when it
// is first needed (after the window is up, not on its way to the screen),
// the actions of the window recorded in it, and the rebuild run on a thread of its own with
// its progress told, so that the window is usable meanwhile.

#include <QObject>
#include <QString>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "documents/JournalRecorder.h"
#include "journal/Journal.h"

class DocumentJournal : public QObject, public JournalRecorder {
  Q_OBJECT
 public:
  // The index in `folder`, opened on first use; the rebuild it needs starts when
  // StartPendingRebuild is called.
  explicit DocumentJournal(std::filesystem::path folder, QObject* parent = nullptr);
  ~DocumentJournal() override;

  // The index, or none when it could not be opened at all (OpenError says why).
  Journal* Index() const;
  const QString& OpenError() const;
  // What the user is told once: the damaged index moved aside, the journal read only.
  QString Notice() const;
  bool Rebuilding() const { return rebuilding_; }

  // Records the action; false with the reason (for the user) when it was not recorded.
  bool Record(const JournalEvent& event, std::string* error) override;
  void RecordFolder(const std::filesystem::path& folder) override;

  // Starts the rebuild when the index needs one; nothing when one is running.
  void StartPendingRebuild();
  // Rebuilds now on the worker thread (the command of the pane), adding `extraFolders`.
  void StartRebuild(std::vector<std::filesystem::path> extraFolders = {});
  // Stops a running rebuild and waits for its thread.
  void StopRebuild();

 signals:
  void rebuildProgress(qulonglong done, qulonglong total);
  void rebuildFinished(bool completed, const QString& message);
  // A document's row or an action changed: views of the journal read it again.
  void changed();

 private:
  void OnWorkerFinished(const RebuildOutcome& outcome);

  std::filesystem::path folder_;
  mutable std::unique_ptr<Journal> journal_;
  mutable QString openError_;
  mutable bool opened_ = false;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  bool rebuilding_ = false;
};
