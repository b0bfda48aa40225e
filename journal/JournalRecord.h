#pragma once
// What the journal keeps of one document: the identity and the requisites a user searches,
// sorts and counts by, read out of the document's field map. Texts are Windows-1251.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/DocumentFile.h"

// What was done with a document. The numbers are stored in the journal database.
enum class JournalAction : int { Saved = 1, Printed = 2, Exported = 3, Imported = 4, Executed = 5 };

// The word the action log uses ("saved"), and back; nullopt for an unknown word.
std::string_view ActionLogWord(JournalAction action);
std::optional<JournalAction> ActionFromLogWord(std::string_view word);
// The user's word for it ("сохранен"), Windows-1251.
std::string_view ActionCaption(JournalAction action);
// Every action, in the order of their numbers.
inline constexpr JournalAction kJournalActions[] = {JournalAction::Saved, JournalAction::Printed,
                                                    JournalAction::Exported, JournalAction::Imported,
                                                    JournalAction::Executed};

struct JournalDocument {
  std::filesystem::path path;
  bool historyCopy = false;  // a copy in the history folder kept as an entry of its own
  bool readable = true;      // false: the file could not be read as a payment document
  std::string formId;
  std::string number;
  int day = 0;  // the document's date as YYYYMMDD, 0 when it has none
  std::string payerName, payerInn, payerAccount;
  std::string recipientName, recipientInn, recipientAccount;
  std::int64_t sumKopecks = 0;
  std::string purpose, payerStatus, kbk;
  std::optional<JournalAction> lastAction;
  std::int64_t lastTime = 0;  // seconds since the epoch of the last action, 0 when none
  bool operator==(const JournalDocument&) const = default;
};

// The document's date "D.M.YYYY" (or "DD/MM/YYYY") as YYYYMMDD; 0 when it is not a date.
int DayFromDocumentDate(std::string_view text);
// "DD.MM.YYYY" of YYYYMMDD; empty for 0.
std::string DocumentDateFromDay(int day);
// SUM_NUMB "rubles-kopecks" ("48730-5" is 48,730 rubles 05 kopecks) in kopecks; 0 when empty,
// not an amount or past the limit of sums.
std::int64_t SumKopecksFromAmount(std::string_view text);
// "1234.56" of a sum in kopecks (a "-" before a negative one).
std::string DecimalSum(std::int64_t kopecks);

// The journal's view of a document's content. A form other than the two payment forms
// makes an unreadable entry, as does a file that cannot be read (see ReadJournalDocument).
JournalDocument JournalDocumentFromContent(const std::filesystem::path& path, const DocumentContent& content);
// Reads the file; an unreadable one still gives an entry (readable = false), never nothing.
JournalDocument ReadJournalDocument(const std::filesystem::path& path);

// What the journal takes of many documents' contents (the form and the fields
// JournalDocumentFromContent reads), packed one after another: a command that records its
// documents only once its work is done keeps this of each, some two hundred bytes, instead of
// its whole field map or a second reading of its file.
class PackedJournalContents {
 public:
  void Add(const DocumentContent& content);
  void Clear();
  std::size_t Size() const { return count_; }
  // The contents in the order they were added, `block` at a time (the fields the journal does
  // not read left out); stops when `take` returns false, and says whether every block was taken.
  bool ForEachBlock(std::size_t block, const std::function<bool(std::vector<DocumentContent>&& contents)>& take) const;

 private:
  static constexpr std::size_t kChunkDocuments = 1024;
  static constexpr std::size_t kPackedFields = 12;
  std::vector<std::string> chunks_;  // each of at most kChunkDocuments, so that none is copied whole as it grows
  std::array<std::optional<std::string>, kPackedFields> before_;  // the fields of the document added last
  std::size_t count_ = 0;
};
