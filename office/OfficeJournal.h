#pragma once
// The office's shared journal on its PostgreSQL server: documents with their organisation,
// who saved them and their version; the action log; the numbers of new documents from the
// server's counters. What a login may do is the server's to decide (grants and row-level
// security by organisation); a refusal comes back with the server's reason. Texts are
// Windows-1251 on this side, UTF-8 on the wire.

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/Journal.h"
#include "journal/JournalRecord.h"
#include "store/DocumentFile.h"

class PgConnection;

// The section and key of the settings that hold the connection: a libpq connection string
// or a service name ("service=vyr", "host=srv dbname=office"). Never a password: libpq finds
// it in ~/.pgpass or PGPASSFILE, or the server trusts the login (peer, Kerberos).
inline constexpr std::string_view kOfficeSection = "Office";
inline constexpr std::string_view kOfficeConnectionKey = "Connection";

// A new identity for a document or an action, valid across workstations (UUID version 4).
std::string NewOfficeId();
// The same identity for the same key every time (a document's path on a workstation, a line of
// its action log), so that moving a journal in twice adds nothing twice. Not for secrets.
std::string StableOfficeId(std::string_view key);

// The organisation a document belongs to: the payer of a payment order, the recipient (who
// asks for the money) of a payment request; its INN and KPP as the document carries them.
struct OfficeOrganisation {
  std::string inn, kpp;
};
OfficeOrganisation OrganisationOfDocument(const DocumentContent& content);

// The year whose counter numbers the document: its date's, or the year of `now` when it has none.
int OfficeNumberingYear(const DocumentContent& content, std::time_t now);

// A document as the office journal knows it.
struct OfficeDocument {
  std::string id;       // NewOfficeId() for a new one
  int version = 0;      // the version it was read at, 0 for one never saved on the server
  DocumentContent content;
};

enum class OfficeSaveOutcome {
  Saved,      // the version and the number are in the result
  Conflict,   // another save came first: who and when in the result; nothing was written
  Refused,    // the server refused (rights, organisation): its reason in `error`
  Failed,     // the server could not be reached or answered nothing usable
  Queued,     // the server could not be reached: kept on the workstation, to be sent when it is back
};

struct OfficeSaveResult {
  OfficeSaveOutcome outcome = OfficeSaveOutcome::Failed;
  std::string number;      // the document's number on the server (from its counter for a new one)
  int version = 0;         // the version now on the server
  std::string changedBy;   // the login that saved the version on the server
  std::time_t changedAt = 0;
  std::string error;       // for the user, Windows-1251
  std::string notice;      // for the user, Windows-1251: what a queued save could not do (a number)
};

// A row of the office's counterparty book (Windows-1251).
struct OfficeCounterparty {
  std::string formId;
  bool payer = false;  // a payer of the form, or a recipient
  std::string inn, kpp, account, name, bankName, bik, correspondent;
  bool operator==(const OfficeCounterparty&) const = default;
};

// What a put of a row of the books (or a pushed document) did on the server.
enum class OfficePut { Added, Changed, Unchanged, Refused };

// One row of the office journal's list.
struct OfficeJournalRow {
  std::string id;
  int version = 0;
  JournalDocument document;  // path empty: the document lives on the server
  std::string savedBy;
  std::time_t savedAt = 0;
};

class OfficeJournal {
 public:
  // A connection as `conninfo` says, for the workstation named (its host name, as a rule).
  // nullptr with the reason (Windows-1251) when the server cannot be reached or holds no
  // office schema of this program's version.
  static std::unique_ptr<OfficeJournal> Connect(const std::string& conninfo, std::string workstation,
                                                std::string* error);
  ~OfficeJournal();
  OfficeJournal(const OfficeJournal&) = delete;
  OfficeJournal& operator=(const OfficeJournal&) = delete;

  // Saves the document at the version it was read at. A document never saved on the server
  // with `takeNumber` gets the next number of its organisation, form and year, in the same
  // transaction (its NDOC is set); otherwise its own number stays. On Saved, `document`
  // carries the new version (and number). `actionId` names the save in the action log: a save
  // sent again with the same id is done once.
  OfficeSaveResult Save(OfficeDocument& document, bool takeNumber, std::time_t now, const std::string& actionId);
  // Another action with a document (printed, exported, imported, executed), once per id:
  // `added` tells whether the server had it before. False with the reason (Windows-1251).
  bool RecordAction(JournalAction action, const std::string& actionId, const std::string& documentId,
                    const DocumentContent& content, std::time_t now, std::string* error, bool* added = nullptr);
  // The documents the login may see, the latest date first; `limit` 0 for all.
  std::vector<OfficeJournalRow> Documents(std::size_t limit, std::size_t offset, std::string* error);
  // Those of the filter (its search words, period, form, offset and limit; the latest date first).
  std::vector<OfficeJournalRow> Documents(const JournalFilter& filter, std::string* error);
  // The count and sum of the filter's documents.
  std::optional<JournalTotals> Totals(const JournalFilter& filter, std::string* error);
  // The payment report of the documents dated fromDay..toDay (YYYYMMDD), computed by the
  // server: by recipient (by KBK for tax payments) and month, as the local journal gives it.
  std::vector<PaymentReportLine> PaymentReport(int fromDay, int toDay, std::string* error);
  // The document's content and version as the server holds it.
  std::optional<OfficeDocument> Load(const std::string& id, std::string* error);

  // A counterparty of the office's book: added, or its row (form, party, INN, account) brought
  // up to date; a row as it was is left untouched.
  OfficePut PutCounterparty(const OfficeCounterparty& counterparty, std::string* error);
  // The office's counterparties of a form and party whose name has a word starting with
  // `typed`, or whose INN or account starts with it; at most `limit`, by name.
  std::vector<OfficeCounterparty> FindCounterparties(std::string_view formId, bool payer, std::string_view typed,
                                                     std::size_t limit, std::string* error);
  // A template of the office's gallery, by rubric and name.
  OfficePut PutTemplate(std::string_view rubric, std::string_view name, const DocumentContent& content,
                        std::string* error);
  // A document as another program holds it (moving a workstation's journal in): added under
  // `id`, or its content replaced when it differs; its own number stays. The save is logged
  // under `actionId`.
  OfficePut PutDocument(const std::string& id, const DocumentContent& content, std::time_t time,
                        const std::string& actionId, std::string* error);

  // An administrator's work (the server refuses it to other logins): an organisation known by
  // its INN and KPP, and a login of an accountant given its documents.
  // Takes `count` numbers of the organisation's counter for the form and year for this
  // workstation; the first of them, or nullopt with the reason (Windows-1251).
  std::optional<long long> ReserveNumbers(const OfficeOrganisation& organisation, std::string_view formId, int year,
                                          int count, std::string* error);
  bool AddOrganisation(const OfficeOrganisation& organisation, std::string_view name, std::string* error);
  bool GrantOrganisation(std::string_view login, const OfficeOrganisation& organisation, std::string* error);

  PgConnection& Connection() { return *connection_; }

 private:
  OfficeJournal(std::unique_ptr<PgConnection> connection, std::string workstation);
  std::unique_ptr<PgConnection> connection_;
  std::string workstation_;
};

// The user's words for a server's refusal or a lost connection: the server's own message
// (the program's rules give theirs in Russian), after what was being done.
// What the user is asked after a Conflict (Windows-1251): who saved the document on the server
// and when (local time), and the two ways on: reload it, or keep this one as a new document.
std::string OfficeConflictQuestion(const OfficeSaveResult& conflict);

// Whether a failure with this SQLSTATE means the connection (or the server) is gone, not a refusal.
bool IsLostConnection(const std::string& state);

std::string OfficeErrorText(std::string_view doing, const std::string& state, const std::string& serverMessage);
