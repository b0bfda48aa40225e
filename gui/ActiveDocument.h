#pragma once
// What a command of the window's features needs: the document in front and its form, the
// document service, the journal, the counterparty book and the status bar. The main window
// implements it; the statement, the exchange with the bank and the single tax payment see
// only this.

#include <QString>

#include "gui/DocumentWindow.h"

class BankDirectory;
class CounterpartyPane;
class CVyrDoc;
struct CheckSources;
struct SingleTaxPaymentRules;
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
  // The bank directory in use, the single tax payment's rules (none when voc/enp.ini could not
  // be read) and the two as the checks take them.
  virtual BankDirectory& BankDirectoryInUse() const = 0;
  virtual const SingleTaxPaymentRules* SingleTaxPaymentRulesInUse() const = 0;
  virtual CheckSources ChecksSources() const = 0;
  // A note in the status bar for that long.
  virtual void ShowStatusMessage(const QString& message, int milliseconds) = 0;
};
