#pragma once
// What a command of the window's features needs: the document in front and its form, the
// document service, the journal, the counterparty book and the status bar. The main window
// implements it; the statement, the exchange with the bank, the single tax payment, the
// gallery and counterparty panes and the bank directory import see only this.

#include <QString>

#include "gui/DocumentWindow.h"

class ApplicationProfile;
class BankDirectory;
class CounterpartyPane;
class PaymentDocument;
class DataPlaces;
struct CheckSources;
struct SingleTaxPaymentRules;
class DocumentJournal;
class DocumentService;
class OrganisationBook;

class ActiveDocument : public DocumentWindow {
 public:
  using DocumentWindow::ShowStatusMessage;

  // The document the window holds: its file, a new document.
  virtual PaymentDocument& Document() = 0;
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
  // Where the program's files are: the history, the journal, the vocabularies, the templates.
  virtual const DataPlaces& Places() const = 0;
  // The application profile: the settings of the forms, the print and the exchange.
  virtual ApplicationProfile& Profile() = 0;
  // A note in the status bar for that long.
  virtual void ShowStatusMessage(const QString& message, int milliseconds) = 0;
  // The focus back on the form in front, once a pane has filled it.
  virtual void FocusActiveForm() = 0;
  // The bank pane shows the directory in use again (after an import).
  virtual void RefreshBankPane() = 0;
  // The organisations the user pays for; the current one's requisites fill new documents.
  virtual OrganisationBook& Organisations() = 0;
  // Makes that organisation current; the toolbar, the title and the journal follow.
  virtual bool SwitchOrganisation(int id) = 0;
};
