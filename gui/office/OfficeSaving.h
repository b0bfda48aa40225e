#pragma once
// The window in office mode: its saves go to the office's shared journal too (the server's
// number for a new document, the version check, the workstation's queue while the server
// cannot be reached), and the status bar says how the office stands. Without a connection
// set nothing of this runs and the window keeps to its files and the embedded journal.

#include <QObject>
#include <QString>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/FieldMap.h"
#include "office/OfficeJournal.h"

class OfficeWorkstation;
class QLabel;
class QStatusBar;
class QTimer;
class QWidget;

// What the user chose after a conflict.
enum class OfficeConflictChoice { Reload, SaveAsNew, Cancel };

class OfficeSaving : public QObject {
  Q_OBJECT
 public:
  // `folder`: the journal's folder, where the workstation keeps its queue and numbers.
  OfficeSaving(std::filesystem::path folder, std::string workstation, QObject* parent = nullptr);
  ~OfficeSaving() override;

  // The connection of the settings (`[Office]` «Connection»); empty leaves office mode.
  // Connects at once and sends what is queued.
  void SetConnection(const std::string& conninfo);
  bool Active() const { return workstation_ != nullptr; }
  OfficeWorkstation* Workstation() { return workstation_.get(); }

  // The document on screen changed: a new one, or one read from a file (its office identity
  // is that of its file on this workstation, its version the server's when it has it).
  // A new one's organisation, form and year get a block of numbers for saves made offline.
  void NewDocument(const std::string& formId = {}, const FieldMap& fields = {});
  void DocumentOpened(const std::filesystem::path& file);

  // The save of the document on screen into the office, before its file is written; `fields`
  // take the server's number of a new document. False stops the save: `error` says why (the
  // server's refusal), or is empty when the user chose to reload the server's version (then
  // `reloaded` holds it) or cancelled.
  bool Save(const std::string& formId, FieldMap& fields, const std::filesystem::path& file, bool newDocument,
            QWidget* parent, std::string* error, std::optional<DocumentContent>* reloaded);

  // A print or an export of a document into the office's action log (queued while the server
  // cannot be reached): the document on screen under its office identity, another by its file.
  // A refusal is told through `notice`.
  void RecordAction(JournalAction action, const std::filesystem::path& file, const std::string& formId,
                    const FieldMap& fields);

  // How the conflict's question is answered; a message box unless a test sets another.
  using ConflictQuestion = std::function<OfficeConflictChoice(QWidget* parent, const QString& question)>;
  void SetConflictQuestion(ConflictQuestion question) { question_ = std::move(question); }

  // While the server answers, a block of numbers is held for new documents of the
  // organisation, form and year of this one (the document on screen), so that the window can
  // number them while the server cannot be reached; a block used up is replaced by the next.
  void ReserveNumbersFor(const std::string& formId, const FieldMap& fields);

  // Sends the queue when anything waits.
  void SendQueued();
  // What the timer does: while the server is away, one more connection off the window's thread
  // (a server that does not answer holds nothing up), and once it answers, SendQueued.
  void RetryConnection();
  // Whether such a connection is being made.
  bool Connecting() const { return connecting_; }
  // What the status bar says: «Офис: подключено», «Офис: нет связи, в очереди N»,
  // «Офис: отправлено N»; empty out of office mode.
  const QString& StateText() const { return state_; }
  // The identity and version the next save carries.
  const std::string& DocumentId() const { return id_; }
  int DocumentVersion() const { return version_; }

 signals:
  void stateChanged(const QString& text);
  // For the status bar's message line: a queued save's notice, a conflict kept as new.
  void notice(const QString& text);

 private:
  void ShowState(std::optional<std::size_t> sentNow = std::nullopt);
  std::string IdOfFile(const std::filesystem::path& file) const;
  void TopUpNumbers();

  std::filesystem::path folder_;
  std::string workstationName_;
  std::string conninfo_;
  std::unique_ptr<OfficeWorkstation> workstation_;
  QTimer* timer_ = nullptr;
  ConflictQuestion question_;
  QString state_;
  std::string id_;   // empty: not known yet (taken from the file at the first save)
  std::filesystem::path file_;  // the file of the document on screen, empty for a new one
  int version_ = 0;
  std::optional<DocumentContent> numbersFor_;  // the new documents whose numbers are reserved
  std::thread retry_;       // the connection RetryConnection makes
  bool connecting_ = false;
  int generation_ = 0;      // one more at each change of the connection: a late answer is dropped
};

// The label of the office's state in the status bar, kept in step with `saving`.
QLabel* AddOfficeIndicator(QStatusBar* bar, OfficeSaving& saving);
