#pragma once
// One workstation of the office: its connection to the shared journal, and what it keeps for
// itself in its journal folder so that it can go on while the server cannot be reached.
//   office-queue.log   every save and action made while offline, one line each, appended
//                      and synced before the save returns (a killed program loses nothing);
//   office-queue.sent  how far the queue has been sent (bytes of the log);
//   office-numbers     the blocks of numbers reserved for new documents made offline.
// The queue is sent in order when the server is back; each entry carries its action's id,
// so an entry sent twice (the program killed between the server's answer and the mark) is
// done once.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/OfficeJournal.h"

// How many numbers a workstation reserves for new documents made offline.
inline constexpr int kOfflineNumberBlock = 20;

struct OfficeQueueSending {
  std::size_t sent = 0;       // entries the server took (or had taken before)
  std::size_t left = 0;       // entries still waiting (the server went away again, or refused)
  std::size_t conflicts = 0;  // saves of documents changed meanwhile on another workstation, kept as new ones
  std::vector<std::string> messages;  // for the user, Windows-1251: refusals and conflicts
};

class OfficeWorkstation {
 public:
  // `folder`: where the queue and the reserved numbers are kept (the journal's folder).
  OfficeWorkstation(std::string conninfo, std::string workstation, std::filesystem::path folder);
  ~OfficeWorkstation();
  OfficeWorkstation(const OfficeWorkstation&) = delete;
  OfficeWorkstation& operator=(const OfficeWorkstation&) = delete;

  // Whether the server answered the last time it was asked.
  bool Online() const { return journal_ != nullptr; }
  // Why it did not (Windows-1251), empty when online.
  const std::string& OfflineReason() const { return offlineReason_; }
  // Connects when not connected; true when online.
  bool Connect();
  // Whether a save or an action of a workstation gone offline tries the server again first (so
  // by default); without, it is queued at once and the server is tried only by Connect,
  // SendQueued or Adopt (a window does that off its thread, as a server that does not answer
  // holds the caller up to the connection's timeout).
  void SetConnectOnDemand(bool connect) { connectOnDemand_ = connect; }
  OfficeJournal* Journal() { return journal_.get(); }
  // A connection made elsewhere (off a window's thread) taken as this workstation's; none, with
  // its reason (Windows-1251), leaves it offline.
  void Adopt(std::unique_ptr<OfficeJournal> journal, const std::string& reason);

  // As OfficeJournal::Save; the queue goes first. Offline the save is queued (Queued): a new
  // document takes the next number of the workstation's reserved block, and when the block is
  // used up it is queued without one (the server numbers it when it is sent) and `notice`
  // says so. `document.version` then is the version it will have once sent.
  OfficeSaveResult Save(OfficeDocument& document, bool takeNumber, std::time_t now);
  // Another action; offline it is queued. False with the reason only when it was neither
  // recorded nor queued.
  bool RecordAction(JournalAction action, const std::string& documentId, const DocumentContent& content,
                    std::time_t now, std::string* error);

  // Entries waiting to be sent.
  std::size_t Pending() const;
  // Sends the waiting entries in order (connecting first).
  OfficeQueueSending SendQueued();

  // Reserves a block of kOfflineNumberBlock numbers for the organisation, form and year, unless
  // one with numbers left is held; false with the reason (Windows-1251).
  bool ReserveNumbers(const OfficeOrganisation& organisation, const std::string& formId, int year,
                      std::string* error);
  // Numbers left in the block held for them.
  int ReservedNumbersLeft(const OfficeOrganisation& organisation, const std::string& formId, int year) const;

 private:
  struct Entry;
  struct Block;
  std::filesystem::path QueuePath() const;
  std::filesystem::path SentPath() const;
  std::filesystem::path NumbersPath() const;
  std::uint64_t SentOffset() const;
  bool Queue(const Entry& entry, std::string* error);
  std::vector<Block> ReadBlocks() const;
  bool WriteBlocks(const std::vector<Block>& blocks);
  void GoOffline(const std::string& reason);

  std::string conninfo_;
  std::string workstation_;
  std::filesystem::path folder_;
  std::unique_ptr<OfficeJournal> journal_;
  std::string offlineReason_;
  bool connectOnDemand_ = true;
};
