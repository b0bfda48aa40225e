#pragma once
// What the document service tells about the bookkeeping around a save or a print. None
// of these stops the user's own save or print; the window shows them, a command prints
// them. Texts are Windows-1251.

#include <string>

class BookkeepingNotices {
 public:
  virtual ~BookkeepingNotices() = default;

  // The dated copy could not be written into the history folder.
  virtual void HistoryCopyFailed(const std::string& reason) = 0;
  // The counterparty book could not keep the parties (a file not written or left alone).
  virtual void CounterpartiesFailed(const std::string& reason) = 0;
  // The counterparty book has been given the parties (stored or not): views of it follow.
  virtual void CounterpartiesOffered() {}
  // The journal did not take the action.
  virtual void JournalFailed(const std::string& reason) = 0;
};
