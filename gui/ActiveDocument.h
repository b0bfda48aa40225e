#pragma once
// What a command of the window's features needs: the document in front and its form, the
// document service, the journal, the counterparty book and the status bar. The main window
// implements it; the statement, the exchange with the bank and the single tax payment see
// only this.

#include <QString>

#include "gui/DocumentWindow.h"

class CounterpartyPane;
class CVyrDoc;
class DocumentJournal;
class DocumentService;

class ActiveDocument : public DocumentWindow {
 public:
  using DocumentWindow::ShowStatusMessage;

  // The document the window holds: its file, a new document.
  virtual CVyrDoc& Document() = 0;
  // Saving, printing, and the journal entries of what is done with a document.
  virtual DocumentService& Documents() = 0;
  virtual DocumentJournal& JournalOfDocuments() = 0;
  // The «Контрагенты» pane and the counterparty book it keeps; none while it is not made.
  virtual CounterpartyPane* Counterparties() const = 0;
  // A note in the status bar for that long.
  virtual void ShowStatusMessage(const QString& message, int milliseconds) = 0;
};
