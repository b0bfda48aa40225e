#pragma once
// How the window tells what went wrong around a save or a print: a history copy not written
// in a message box, the counterparty book and a read-only journal in the status bar, any
// other journal failure in a message box.

#include "documents/BookkeepingNotices.h"

class CounterpartyPane;
class DocumentJournal;
class QMainWindow;

class BookkeepingMessages : public BookkeepingNotices {
 public:
  BookkeepingMessages(QMainWindow& window, DocumentJournal& journal) : window_(window), journal_(journal) {}
  // The pane that shows the counterparty book follows what the service gives the book.
  void SetCounterparties(CounterpartyPane* pane) { counterparties_ = pane; }

  void HistoryCopyFailed(const std::string& reason) override;
  void CounterpartiesFailed(const std::string& reason) override;
  void CounterpartiesOffered() override;
  void JournalFailed(const std::string& reason) override;

 private:
  QMainWindow& window_;
  DocumentJournal& journal_;
  CounterpartyPane* counterparties_ = nullptr;
};
