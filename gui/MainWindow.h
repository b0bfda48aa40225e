#pragma once
// The main window: one tab per payment form, the vocabulary pane docked at the side,
// the toolbar and the status bar. The document commands live in PaymentDocument, the menus,
// keys and toolbar in MainWindowCommands; this class owns the panes, the focus between
// them, the window layout and the print and check flows.

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string_view>

#include "core/DataPlaces.h"
#include "vocab/VocabularyCollection.h"
#include "core/FieldMap.h"
#include "journal/JournalRecord.h"
#include "documents/DocumentToPrint.h"
#include "gui/ActiveDocument.h"
#include "gui/form/FormHost.h"
#include "gui/print/KymPrintingLibrary.h"

class ApplicationProfile;
class OfficeSaving;
class BankDirectory;
struct CheckSources;
struct SingleTaxPaymentRules;
class BankPane;
class BookkeepingMessages;
class DocumentService;
class VocabularyPane;
class CounterpartyPane;
class TemplatePane;
class PaymentDocument;
class FormView;
class JournalPane;
class DocumentJournal;
class QLabel;
class FormPage;
class MainWindowCommands;
class QDockWidget;
class QPrinter;
class QTabWidget;
class StatusIndicators;
class OrganisationBook;
class OrganisationCombo;
class OwnAccountCombo;
struct Organisation;
class QToolBar;
struct OwnOrganisationSources;

enum class PaneKind { NoPane, FormPane, VocabularyPane, JournalPane };

class MainWindow : public QMainWindow, public FormHost, public ActiveDocument {
  Q_OBJECT
 public:
  // `places`: where the program's files are; `profile`: the application profile;
  // `directory`: the directory of banks in use; `singleTaxPayment`: the single tax payment's
  // rules (none without voc/enp.ini). All are made at the program's start; the profile, the
  // directory and the rules outlive the window.
  MainWindow(const DataPlaces& places, ApplicationProfile& profile, BankDirectory& directory,
             const SingleTaxPaymentRules* singleTaxPayment, QWidget* parent = nullptr);
  ~MainWindow() override;

  // --- Panes ---
  // The form shown in the active tab.
  FormView* GetActiveForm() const override;
  // The form of that identifier, or none.
  FormView* FormById(std::string_view formId) const override;
  // Switches to the first tab whose form identifier equals `formId` exactly.
  bool ActivateFormById(std::string_view formId) override;
  // Looks at the focused widget and its direct parent only.
  PaneKind GetFocusedPane() const;
  bool FocusPane(PaneKind kind);
  // Alt+W / Alt+Shift+W: from the form into the list when the list is shown, back otherwise.
  PaneKind NextPane();
  PaneKind PreviousPane();
  // Alt+Q: into the list when the form has the focus and the list is shown, else into the form.
  void SwitchPane();
  QDockWidget* VocabularyBar() const { return vocBar_; }
  // Shows or hides a docking pane; a floating pane keeps its size in the profile.
  void ShowDockingPane(QDockWidget* bar, bool show);
  // Ctrl+Q: the pane shown or hidden, then the focus into the form.
  void ToggleVocabularyPane();
  // Ctrl+B: the pane shown at its «Банки» view, the focus in its search line.
  void OpenBankPane();
  BankPane* Banks() const { return bankPane_; }
  // The directory of banks in use; an import replaces its contents.
  BankDirectory& BankDirectoryInUse() const override { return directory_; }
  const SingleTaxPaymentRules* SingleTaxPaymentRulesInUse() const override { return singleTaxPayment_; }
  // What the checks of a document consult: the two above.
  CheckSources ChecksSources() const override;
  const DataPlaces& Places() const override { return places_; }
  ApplicationProfile& Profile() override { return profile_; }
  // The directory of banks in use changed (an import): the «Банки» view searches it.
  void RefreshBankPane() override;

  // --- Organisations ---
  // The organisations the user pays for; the own requisites of new documents, their
  // numbers and defaults are the current one's.
  OrganisationBook& Organisations() override { return *organisations_; }
  OrganisationCombo* OrganisationChoice() const { return organisationCombo_; }
  OwnAccountCombo* OwnAccountChoice() const { return accountCombo_; }
  // Makes the organisation current: the toolbar, the title and the journal follow.
  bool SwitchOrganisation(int id) override;
  // Ctrl+Shift+O: the quick switcher.
  void ChooseOrganisation();
  // «Настройка → Организации...»: the list to add, edit and remove organisations.
  void EditOrganisations();
  // An opened document's own party (the payer of an order, the recipient of a request)
  // made current when it is an organisation of the list; otherwise the offer to add it
  // is shown above the form. Nothing happens for a document without the party's INN.
  void FollowOrganisationOfDocument(std::string_view formId, const FieldMap& fields);
  // The offer for a document of an organisation not in the list (hidden when none).
  QToolBar* UnknownOrganisationOffer() const { return unknownOffer_; }
  // Adds the organisation of the offer and makes it current.
  bool AddOfferedOrganisation();

  // --- Zoom of the forms ---
  // Ctrl+= / Ctrl+-: one step larger or smaller than the active form is now; Ctrl+0: back
  // to the zoom at which each form fits its tab. Kept in the settings file.
  void ZoomForms(int direction);
  void ResetFormZoom();
  std::vector<FormPage*> FormPages() const;

  // --- FormHost ---
  void ShowVocabulary(std::string_view name) override;
  void ShowStatusMessage(const QString& message) override;
  void ShowStatusMessage(const QString& message, int milliseconds) override;
  void FocusActiveForm() override { FocusPane(PaneKind::FormPane); }
  FormPrintingLibrary* PrintingLibrary() override { return &printing_; }
  void EditFormSettings(FormView& form) override;

  // --- Document ---
  PaymentDocument& Document() override { return *document_; }
  // The office mode of the window's saves; inactive without a connection in `[Office]`.
  OfficeSaving& Office() { return *office_; }
  QWidget* DialogParent() override { return this; }
  // Saving and printing with the history copy, the counterparty book and the journal.
  DocumentService& Documents() override { return *documents_; }
  // The window title: document title, hyphen, program title.
  void UpdateTitle();

  // --- Journal of documents ---
  DocumentJournal& JournalOfDocuments() override { return *journal_; }
  QDockWidget* JournalBar() const { return journalBar_; }
  JournalPane* JournalList() const { return journalList_; }
  // Ctrl+J: the pane shown with the focus in its search line, or hidden with the focus back
  // in the form.
  void ToggleJournalPane();
  // Ctrl+D: a new document from the journal's current row (when the pane has the focus) or
  // from the open document; the save question first.
  bool CreateFromSample();
  // Ctrl+Shift+R: the payment report over the journal.
  void ShowPaymentReport();
  // The journal built anew on its worker thread.
  void RebuildJournal();
  // Enter or a double click in the pane: the save question, then the document.
  bool OpenFromJournal(const std::filesystem::path& document);

  // --- Print and check ---
  void PrintActiveDocument();
  // Prints document files through the kept printer in one job, after one warning that lists
  // every fault of them all; each leaves a history copy and a journal entry.
  void PrintDocumentFiles(const std::vector<std::filesystem::path>& files);
  // The journal's selected rows printed so (Ctrl+P in the journal pane).
  void PrintJournalSelection();
  void CheckActiveDocument();
  // The active document as it prints, every copy a page, in Qt's preview dialog; its print
  // button prints as the print command does.
  void PreviewActiveDocument();
  // «Сервис → QR-код для оплаты»: the payment QR code of the active document.
  void ShowPaymentQr();
  // The printer dialog; true when a printer is now kept for printing. The dialog shows
  // the settings' number of copies and a number chosen there becomes the settings' one;
  // the copies are printed as pages, so the printer itself is given one. Its preview
  // button shows the preview instead (and gives false: nothing is printed then).
  bool ChoosePrinter();
  QPrinter* KeptPrinter() const { return printer_.get(); }
  // How the printer is chosen: the dialog on `printer`, true when accepted (`preview` set
  // when its preview button was pressed). Tests put a scripted chooser here.
  using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent, bool& preview)>;
  void SetPrinterChooser(PrinterChooser chooser) { printerChooser_ = std::move(chooser); }

  // --- Vocabularies ---
  // Opens the vocabulary editor on the vocabulary of that name (none when the collection
  // lacks it) or on the one the pane shows. After OK the vocabulary takes the edits, is
  // written to its file and shown in the pane. False when nothing was written: the user
  // cancelled, there was no vocabulary, or the file could not be written (the reason has
  // been shown; the edits stay in memory).
  bool EditVocabulary(std::string_view name);
  bool EditShownVocabulary();
  // What follows OK in the editor: the edits into the vocabulary, the file, the pane.
  bool StoreEditedVocabulary(VocabularyTable& vocabulary, const VocabularyTable& edited);
  VocabularyCollection& Vocabularies() { return vocabularies_; }
  // The «Контрагенты» pane and the counterparty book it keeps.
  CounterpartyPane* Counterparties() const override { return counterparties_; }
  // The «Шаблоны» pane, the gallery of templates.
  TemplatePane* Templates() const { return templates_; }
  VocabularyPane* VocabularyList() const { return vocList_; }

  MainWindowCommands& Commands() { return *commands_; }

  // --- First start and our own organisation ---
  // No window placement was stored: the program has not been closed on these settings before.
  bool IsFirstStart() const { return !placementStored_; }
  // A start without a document: a new one in the form on top, numbered and dated as Ctrl+N.
  void StartWithNewDocument();
  // At the first start, while our own organisation's requisites are empty: the step «Ваша
  // организация». True when requisites were kept.
  bool OfferOwnOrganisation();
  // «Настройка → Ваша организация»: the requisites edited; true when they were kept. Kept
  // ones go into the payment order's payer block when that is empty.
  bool EditOwnOrganisation();
  // Where the step and the page take a file's requisites from; tests put scripted answers here.
  using OrganisationFileChooser = std::function<QString(QWidget* parent)>;
  void SetOrganisationFileChooser(OrganisationFileChooser chooser) { organisationFileChooser_ = std::move(chooser); }
  // The window moved and shrunk, when it must, so that it fits the screen's free area with
  // its frame (known once the window is shown).
  void FitFrameOnScreen();

  // --- Layout ---
  // Window placement, pane state, column widths and the active form into section "GUI".
  void SaveLayout();
  // The vocabulary pane's sizes into the application profile.
  void SaveDockingState();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateForms();
  void CreateVocabularyPane();
  void CreateCounterpartyPane();
  void RestoreLayout();
  void RestoreDockingSizes();
  // Without a stored placement: the whole form at the largest zoom up to its own size
  // that fits the screen, the window centred on it.
  void SizeForFirstStart();
  // A side pane just shown gets the width its list needs, and the window grows (within the
  // screen) so that the form still fits beside it at its smallest zoom; only what the
  // screen cannot hold narrows the pane, then the form scrolls.
  void FitPaneBesideForm(QDockWidget* bar);
  void KeepFormZoom(std::optional<double> zoom);
  void OnValueChosen(const std::string& value);
  void OnBankChosen(const std::string& bik);
  bool EditVocabularyTable(VocabularyTable* vocabulary);
  void RefreshVocabularyPane(VocabularyTable* vocabulary);
  void KeepEarlierPrintFile();
  // The painting of the print commands on the kept printer (chosen first when there is
  // none), a PDF file written once whole; false, with the reason shown, when nothing was
  // printed.
  bool PrintOnKeptPrinter(FormView& form);
  bool PrintFilesOnKeptPrinter(const std::vector<DocumentToPrint>& documents);
  void ConnectJournal();
  void CreateJournalPane();
  void NameForAssistiveTechnology();
  void CreateOrganisationBar();
  void OrganisationsChanged();
  void FilterJournalByOrganisation();
  bool ShowOwnOrganisationDialog(bool firstStart);
  OwnOrganisationSources OrganisationSources() const;
  // Kept requisites into the payment order's empty payer block; its hint said or withdrawn.
  void FollowOwnOrganisation(bool kept);

  const DataPlaces places_;
  ApplicationProfile& profile_;
  std::unique_ptr<OrganisationBook> organisations_;
  OrganisationCombo* organisationCombo_ = nullptr;
  OwnAccountCombo* accountCombo_ = nullptr;
  QToolBar* unknownOffer_ = nullptr;
  QLabel* unknownOfferText_ = nullptr;
  std::unique_ptr<Organisation> offered_;
  BankDirectory& directory_;
  const SingleTaxPaymentRules* singleTaxPayment_;
  QTabWidget* tabs_ = nullptr;
  QDockWidget* vocBar_ = nullptr;
  VocabularyPane* vocList_ = nullptr;
  QTabWidget* vocTabs_ = nullptr;  // the pane's views: the vocabulary and the banks
  BankPane* bankPane_ = nullptr;
  VocabularyCollection vocabularies_;
  CounterpartyPane* counterparties_ = nullptr;
  TemplatePane* templates_ = nullptr;
  KymPrintingLibrary printing_;
  std::unique_ptr<QPrinter> printer_;
  PrinterChooser printerChooser_;
  bool outputFileChosen_ = false;  // the kept printer's file name was just chosen
  std::unique_ptr<BookkeepingMessages> bookkeepingMessages_;
  std::unique_ptr<DocumentService> documents_;
  std::unique_ptr<PaymentDocument> document_;
  MainWindowCommands* commands_ = nullptr;
  StatusIndicators* indicators_ = nullptr;
  OfficeSaving* office_ = nullptr;
  void FollowOfficeConnection();
  DocumentJournal* journal_ = nullptr;
  QDockWidget* journalBar_ = nullptr;
  JournalPane* journalList_ = nullptr;
  QLabel* journalSummary_ = nullptr;
  bool placementStored_ = false;
  bool fitFrameWhenShown_ = false;
  QSize firstStartSize_;  // as the first start placed it; FitFrameOnScreen leaves a window resized since
  OrganisationFileChooser organisationFileChooser_;
};
