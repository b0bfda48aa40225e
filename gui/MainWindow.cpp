#include "gui/widgets/AccessKeysInBothLayouts.h"
#include "gui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QMessageBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QToolBar>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QSysInfo>
#include <QStyle>
#include <QTabWidget>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QHeaderView>
#include <QScrollBar>
#include <QLayout>

#include "vocab/BankAccountChoice.h"
#include "vocab/BankDirectory.h"
#include "gui/vocab/BankPane.h"
#include "vocab/BankRestrictions.h"
#include "gui/settings/OwnOrganisationDialog.h"
#include "gui/settings/SettingsSheet.h"
#include "exchange/OwnRequisitesFromFile.h"
#include "forms/AutoFill.h"
#include "gui/vocab/VocabularyDialog.h"
#include "gui/vocab/VocabularyPane.h"
#include "gui/Application.h"
#include "gui/PaymentDocument.h"
#include "documents/DocumentService.h"
#include "gui/BookkeepingMessages.h"
#include "gui/FormViewDocument.h"
#include "gui/widgets/WarningDialog.h"
#include "gui/widgets/WholeTitles.h"
#include "gui/form/PaymentRequestForm.h"
#include "gui/form/PaymentOrderForm.h"
#include "gui/counterparties/CounterpartyCompleter.h"
#include "gui/counterparties/CounterpartyPane.h"
#include "gui/gallery/TemplatePane.h"
#include "forms/DocumentPrinting.h"
#include "core/Clock.h"
#include "forms/DocumentUpgrade.h"
#include "forms/DocumentChecks.h"
#include "forms/PayeeBankName.h"
#include "core/DataPlaces.h"
#include "gui/journal/JournalPane.h"
#include "gui/journal/PaymentReportDialog.h"
#include "store/DocumentFile.h"
#include "forms/DocumentFromSample.h"
#include "gui/journal/DocumentJournal.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"
#include "gui/form/FormPage.h"
#include "forms/FormZoom.h"
#include "gui/MainWindowCommands.h"
#include "forms/PaymentControls.h"
#include "gui/service/PaymentQrDialog.h"
#include "gui/print/PdfInMemory.h"
#include "gui/organisations/OrganisationDialogs.h"
#include "store/Organisations.h"
#include "gui/print/PrinterJob.h"
#include "gui/print/PrintTarget.h"
#include "qt/QtText.h"
#include "core/Settings.h"
#include "gui/widgets/StatusIndicators.h"
#include "gui/office/OfficeSaving.h"
#include "office/OfficeJournal.h"
#include "core/SupportLibrary.h"

namespace {

const QString kWindowTitle = QStringLiteral("Ky Платежные документы Zozid");
constexpr std::string_view kLayoutSection = "GUI";
constexpr std::string_view kVocabularyColumnsSection = "Voc_Wnd";
// The vocabulary pane's sizes: section "<profile name>-SCBar-<pane id>" of the profile.
constexpr std::string_view kDockingSizesSection = "vyr_l.ini-SCBar-136";
// Wide enough for the pane's title and the value column at its first width.
constexpr int kDefaultPaneSize = 200;
// The docked pane's share of the window's width (per mille), kept beside its width so that
// another window size or screen scale gives the pane the same share.
constexpr std::string_view kPaneShareKey = "sizeVertShare";
constexpr int kLargestPaneShare = 450;
// The form's zoom in percent, 0 for the zoom that fits the tab.
constexpr std::string_view kFormZoomKey = "FormZoom";
// The first window takes at most this share of the screen.
constexpr double kFirstWindowScreenShare = 0.9;

// The keys go to the active window: with the pane floating in a window of its own, the
// focus moves between windows, not only between widgets.
void ActivateWindowOf(QWidget* widget) {
  QWidget* window = widget->window();
  if (window->isVisible() && QApplication::activeWindow() != window) window->activateWindow();
}

// A floating pane takes the size it had when it last floated.
void RestoreFloatingSize(QDockWidget* bar, const ApplicationProfile& profile) {
  bar->resize(profile.ReadInt(kDockingSizesSection, "sizeFloatCX", bar->width()),
              profile.ReadInt(kDockingSizesSection, "sizeFloatCY", bar->height()));
}

bool IsVertical(Qt::DockWidgetArea area) { return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea; }

}  // namespace

MainWindow::MainWindow(const DataPlaces& places, ApplicationProfile& profile, BankDirectory& directory,
                       const SingleTaxPaymentRules* singleTaxPayment, QWidget* parent)
    : QMainWindow(parent),
      places_(places),
      profile_(profile),
      directory_(directory),
      singleTaxPayment_(singleTaxPayment),
      tabs_(new QTabWidget(this)) {
  // Before anything reads the own requisites: they are the current organisation's.
  organisations_ = std::make_unique<OrganisationBook>(places_.FolderFor(DataKind::Organisations), profile_);
  organisations_->Load();
  profile_.SetOverlay(organisations_.get());
  setCentralWidget(tabs_);
  // The menus, the buttons and the captions of every window answer in either layout.
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
    AccessKeysInBothLayouts::InstallOn(*application);
  journal_ = new DocumentJournal(places_.FolderFor(DataKind::Journal), places_.FolderFor(DataKind::History), this);
  bookkeepingMessages_ = std::make_unique<BookkeepingMessages>(*this, *journal_);
  documents_ = std::make_unique<DocumentService>(
      DocumentPlaces{places_.FolderFor(DataKind::History), places_.FolderFor(DataKind::Gallery),
                     PrintLayoutsFolder(places_)},
      *journal_, bookkeepingMessages_.get());
  documents_->SetCounterpartyBook([this] { return counterparties_ ? &counterparties_->Book() : nullptr; });
  document_ = std::make_unique<PaymentDocument>(*this, *documents_);
  CreateForms();
  commands_ = new MainWindowCommands(*this);
  indicators_ = new StatusIndicators(statusBar());
  office_ = new OfficeSaving(places_.FolderFor(DataKind::Journal), QSysInfo::machineHostName().toStdString(), this);
  document_->SetOffice(office_);
  AddOfficeIndicator(statusBar(), *office_);
  connect(office_, &OfficeSaving::notice, this, [this](const QString& text) { ShowStatusMessage(text); });
  documents_->SetActionListener(
      [this](JournalAction action, const std::filesystem::path& file, std::string_view formId, const FieldMap& fields) {
        office_->RecordAction(action, file, std::string(formId), fields);
      });
  FollowOfficeConnection();
  RestoreLayout();
  CreateVocabularyPane();
  CreateCounterpartyPane();
  CreateJournalPane();
  CreateOrganisationBar();
  NameForAssistiveTechnology();
  if (!placementStored_) SizeForFirstStart();
  commands_->UpdateStates();
  vocabularies_.LoadAll((places_.VocabularyFolder() / "*.vc1").string());
  connect(document_.get(), &PaymentDocument::titleChanged, this, &MainWindow::UpdateTitle);
  connect(document_.get(), &PaymentDocument::documentOpened, this,
          [this](const std::string& formId, const FieldMap& fields) { FollowOrganisationOfDocument(formId, fields); });
  UpdateTitle();
  FocusPane(PaneKind::FormPane);
  ConnectJournal();
  KeepDialogTitlesWhole(this);
}

// A window still shown is hidden while it is whole: hiding the panes reaches the commands.
// The forms go first: their controls refer to the frame while they are destroyed.
MainWindow::~MainWindow() {
  journal_->StopRebuild();
  hide();
  delete tabs_;
  profile_.SetOverlay(nullptr);
}

CheckSources MainWindow::ChecksSources() const { return {directory_, singleTaxPayment_, &profile_}; }

void MainWindow::CreateForms() {
  auto addTab = [this](FormView* form) {
    tabs_->addTab(new FormPage(form, tabs_), ToQString(form->GetFormTitle()));
    connect(form, &FormView::documentChanged, this, [this] { document_->SetModifiedFlag(true); });
  };
  addTab(new PaymentOrderForm(this, ChecksSources(), PrintLayoutsFolder(places_)));
  addTab(new PaymentRequestForm(this, ChecksSources(), PrintLayoutsFolder(places_)));
  // The payment order is active until the stored layout says otherwise.
  tabs_->setCurrentIndex(0);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { ShowVocabulary({}); });
}

void MainWindow::CreateVocabularyPane() {
  vocBar_ = new QDockWidget(QStringLiteral("Справочники"), this);
  vocBar_->setObjectName(QStringLiteral("CVocBar136"));
  vocBar_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  vocTabs_ = new QTabWidget(vocBar_);
  vocTabs_->setObjectName(QStringLiteral("VocViews"));
  vocTabs_->setDocumentMode(true);
  vocTabs_->setFocusPolicy(Qt::NoFocus);
  vocList_ = new VocabularyPane(vocTabs_);
  vocList_->setObjectName(QStringLiteral("CVocWnd"));
  vocList_->SetChooser([this](const std::string& value) { OnValueChosen(value); });
  bankPane_ = new BankPane(directory_, vocTabs_);
  bankPane_->setObjectName(QStringLiteral("BankPane"));
  bankPane_->SetChooser([this](const std::string& bik) { OnBankChosen(bik); });
  vocTabs_->addTab(vocList_, QStringLiteral("Справочник"));
  vocTabs_->addTab(bankPane_, QStringLiteral("Банки"));
  vocBar_->setWidget(vocTabs_);
  addDockWidget(Qt::LeftDockWidgetArea, vocBar_);
  // A floating pane keeps its size when it is hidden and shown again.
  connect(vocBar_, &QDockWidget::topLevelChanged, this, [this](bool floating) {
    if (floating) RestoreFloatingSize(vocBar_, profile_);
  });
  connect(vocBar_, &QDockWidget::visibilityChanged, this, [this] { commands_->UpdateStates(); });
  connect(vocList_, &VocabularyPane::vocabularyChanged, this, [this] { commands_->UpdateStates(); });
  RestoreDockingSizes();
  VocWndColumns columns(*vocList_);
  ListColumnWidths(&columns, std::string(kVocabularyColumnsSection), SettingsFilePath(places_), &profile_)
      .LoadWidths();
  vocList_->KeepValueColumnWideEnough();
}

void MainWindow::CreateCounterpartyPane() {
  counterparties_ = new CounterpartyPane(*this);
  bookkeepingMessages_->SetCounterparties(counterparties_);
  addDockWidget(Qt::RightDockWidgetArea, counterparties_);
  counterparties_->hide();
  for (std::string_view formId : {kPaymentOrderId, kPaymentRequestId})
    if (FormView* form = FormById(formId)) new CounterpartyCompleter(*form, *counterparties_);
  connect(tabs_, &QTabWidget::currentChanged, counterparties_, [this] {
    if (counterparties_->isVisible()) counterparties_->Refill();
  });
  templates_ = new TemplatePane(*this);
  addDockWidget(Qt::RightDockWidgetArea, templates_);
  templates_->hide();
  for (QDockWidget* bar : std::initializer_list<QDockWidget*>{counterparties_, templates_})
    connect(bar, &QDockWidget::visibilityChanged, this, [this, bar](bool visible) {
      // After the pane has filled its list.
      if (visible) QTimer::singleShot(0, this, [this, bar] { FitPaneBesideForm(bar); });
    });
}

// --- Panes ---

FormView* MainWindow::GetActiveForm() const {
  auto* page = tabs_ ? qobject_cast<FormPage*>(tabs_->currentWidget()) : nullptr;
  return page ? page->Form() : nullptr;
}

FormView* MainWindow::FormById(std::string_view formId) const {
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* page = qobject_cast<FormPage*>(tabs_->widget(i));
    FormView* form = page ? page->Form() : nullptr;
    if (form && form->GetFormId() == formId) return form;
  }
  return nullptr;
}

bool MainWindow::ActivateFormById(std::string_view formId) {
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* page = qobject_cast<FormPage*>(tabs_->widget(i));
    FormView* form = page ? page->Form() : nullptr;
    if (form && form->GetFormId() == formId) {
      tabs_->setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

PaneKind MainWindow::GetFocusedPane() const {
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr) return PaneKind::NoPane;
  QWidget* parent = focused->parentWidget();
  if (parent == nullptr) return PaneKind::NoPane;
  if (FormView* form = GetActiveForm(); form && (focused == form || parent == form)) return PaneKind::FormPane;
  if (vocList_ && (focused == vocList_ || parent == vocList_)) return PaneKind::VocabularyPane;
  if (bankPane_ && bankPane_->isAncestorOf(focused)) return PaneKind::VocabularyPane;
  if (journalList_ && (focused == journalList_ || journalList_->isAncestorOf(focused))) return PaneKind::JournalPane;
  return PaneKind::NoPane;
}

bool MainWindow::FocusPane(PaneKind kind) {
  if (GetFocusedPane() == kind) return true;
  switch (kind) {
    case PaneKind::FormPane:
      if (FormView* form = GetActiveForm()) {
        QWidget* control = form->Control(form->GetCurrentControl());
        // Before any field had the focus the form starts at its first control.
        if (control == nullptr && !form->Dialog().tabOrder.empty()) control = form->Dialog().tabOrder.front();
        if (control) {
          ActivateWindowOf(control);
          control->setFocus(Qt::OtherFocusReason);
        }
      }
      return true;
    case PaneKind::VocabularyPane:
      if (bankPane_ && vocTabs_->currentWidget() == bankPane_) {
        ActivateWindowOf(bankPane_);
        bankPane_->FocusSearch();
      } else if (vocList_) {
        ActivateWindowOf(vocList_);
        vocList_->setFocus(Qt::OtherFocusReason);
        vocList_->SelectFirstRowIfNone();
      }
      return true;
    case PaneKind::JournalPane:
      if (journalList_ && journalBar_->isVisible()) {
        ActivateWindowOf(journalList_);
        journalList_->SearchLine()->setFocus(Qt::OtherFocusReason);
        return true;
      }
      return false;
    case PaneKind::NoPane:
      break;
  }
  return false;
}

PaneKind MainWindow::NextPane() {
  // Form, vocabulary list, journal, form again: the panes shown, in that order; from nowhere
  // to the form.
  const PaneKind focused = GetFocusedPane();
  const bool journalShown = journalBar_ && journalBar_->isVisible();
  if (focused == PaneKind::FormPane && vocBar_->isVisible())
    FocusPane(PaneKind::VocabularyPane);
  else if ((focused == PaneKind::FormPane || focused == PaneKind::VocabularyPane) && journalShown)
    FocusPane(PaneKind::JournalPane);
  else
    FocusPane(PaneKind::FormPane);
  return GetFocusedPane();
}

PaneKind MainWindow::PreviousPane() {
  const PaneKind focused = GetFocusedPane();
  const bool journalShown = journalBar_ && journalBar_->isVisible();
  if (focused == PaneKind::FormPane && journalShown)
    FocusPane(PaneKind::JournalPane);
  else if ((focused == PaneKind::FormPane || focused == PaneKind::JournalPane) && vocBar_->isVisible())
    FocusPane(PaneKind::VocabularyPane);
  else
    FocusPane(PaneKind::FormPane);
  return GetFocusedPane();
}

// The same move as the next pane: with one pane besides the form they coincide.
void MainWindow::SwitchPane() { NextPane(); }

void MainWindow::ShowDockingPane(QDockWidget* bar, bool show) {
  if (bar == nullptr) return;
  if (show) {
    if (bar->isFloating()) RestoreFloatingSize(bar, profile_);
    bar->show();
  } else {
    if (bar->isFloating()) SaveDockingState();
    bar->hide();
  }
  commands_->UpdateStates();
}

void MainWindow::ToggleVocabularyPane() {
  ShowDockingPane(vocBar_, !vocBar_->isVisible());
  FocusPane(PaneKind::FormPane);
}

void MainWindow::ShowVocabulary(std::string_view name) {
  if (vocList_) vocList_->SetVocabulary(name.empty() ? nullptr : vocabularies_.Find(name));
  // A field with a vocabulary shows it, whichever view was in front.
  if (vocTabs_ && !name.empty() && vocList_->GetVocabulary() != nullptr) vocTabs_->setCurrentWidget(vocList_);
}

void MainWindow::OpenBankPane() {
  if (!vocBar_->isVisible()) ShowDockingPane(vocBar_, true);
  vocTabs_->setCurrentWidget(bankPane_);
  ActivateWindowOf(bankPane_);
  bankPane_->FocusSearch();
}

void MainWindow::RefreshBankPane() {
  if (bankPane_) bankPane_->Refresh();
}

void MainWindow::OnBankChosen(const std::string& bik) {
  FormView* form = GetActiveForm();
  if (form == nullptr) return;
  const int control = form->GetCurrentControl();
  if (control != payment_controls::kPayerBank.bic && control != payment_controls::kRecipientBank.bic) {
    FocusPane(PaneKind::FormPane);
    ShowStatusMessage(QStringLiteral("БИК вставляется в поле БИК банка: перейдите в него и нажмите Ctrl+B"));
    return;
  }
  // The BIK goes into its field, the focus moves on, and leaving the BIK fills the bank.
  FocusPane(PaneKind::FormPane);
  form->InsertValue(bik);
  if (const std::optional<BankRecord> record = directory_.Find(bik)) {
    const std::string today = TodayForDirectory();
    const std::string note = BankFillNote(*record, CorrespondentAccountOf(*record, today), today);
    if (!note.empty()) ShowStatusMessage(ToQString(note));
  }
}

void MainWindow::ShowStatusMessage(const QString& message) { statusBar()->showMessage(message, 5000); }

void MainWindow::ShowStatusMessage(const QString& message, int milliseconds) {
  statusBar()->showMessage(message, milliseconds);
}

void MainWindow::OnValueChosen(const std::string& value) {
  if (FormView* form = GetActiveForm()) {
    form->InsertValue(value);
    form->UpdateTaxFields();
  }
  FocusPane(PaneKind::FormPane);
}

// --- Document ---

void MainWindow::UpdateTitle() {
  QString organisation;
  if (const Organisation* current = organisations_->Find(organisations_->CurrentId()))
    organisation = ToQString(current->Caption()) + QStringLiteral(" - ");
  setWindowTitle(document_->GetTitle() + QStringLiteral("[*] - ") + organisation + kWindowTitle);
  setWindowModified(document_->IsModified());
}

// The names a screen reader says for the window's parts that show no text of their own:
// the panes and what they hold by their titles, the pages of tabs by their tabs, the toolbar
// and the status bar.
void MainWindow::NameForAssistiveTechnology() {
  const auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
  tabs_->setAccessibleName(QStringLiteral("Формы документов"));
  statusBar()->setAccessibleName(QStringLiteral("Строка состояния"));
  for (QToolBar* bar : findChildren<QToolBar*>())
    if (bar->accessibleName().isEmpty()) bar->setAccessibleName(bar->windowTitle());
  for (QDockWidget* pane : findChildren<QDockWidget*>()) {
    if (pane->accessibleName().isEmpty()) pane->setAccessibleName(plain(pane->windowTitle()));
    if (QWidget* inside = pane->widget(); inside && inside->accessibleName().isEmpty())
      inside->setAccessibleName(plain(pane->windowTitle()));
    // A search field by what its grey text asks for, a list by its pane.
    for (QWidget* control : pane->findChildren<QWidget*>()) {
      if (!(control->focusPolicy() & Qt::TabFocus) || !control->accessibleName().isEmpty()) continue;
      if (auto* search = qobject_cast<QLineEdit*>(control)) {
        if (!qobject_cast<QComboBox*>(search->parentWidget()) && !search->placeholderText().isEmpty())
          search->setAccessibleName(search->placeholderText());
      } else if (qobject_cast<QAbstractItemView*>(control)) {
        control->setAccessibleName(plain(pane->windowTitle()));
      }
    }
  }
  for (QTabWidget* tabs : findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (QWidget* page = tabs->widget(i); page && page->accessibleName().isEmpty())
        page->setAccessibleName(plain(tabs->tabText(i)));
}

// --- Journal of documents ---

void MainWindow::CreateJournalPane() {
  journalBar_ = new QDockWidget(QStringLiteral("Журнал"), this);
  journalBar_->setObjectName(QStringLiteral("CJournalBar"));
  journalBar_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  journalList_ = new JournalPane(profile_, journalBar_);
  journalList_->setObjectName(QStringLiteral("CJournalWnd"));
  journalBar_->setWidget(journalList_);
  addDockWidget(Qt::BottomDockWidgetArea, journalBar_);
  journalBar_->hide();
  journalSummary_ = new QLabel(statusBar());
  journalSummary_->setObjectName(QStringLiteral("JournalSummary"));
  statusBar()->addPermanentWidget(journalSummary_);
  journalSummary_->hide();
  connect(journalList_, &JournalPane::summaryChanged, journalSummary_, &QLabel::setText);
  connect(journalList_, &JournalPane::openRequested, this, [this](const std::filesystem::path& document) {
    OpenFromJournal(document);
  });
  connect(journalBar_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    journalSummary_->setVisible(visible);
    commands_->UpdateStates();
  });
  // The pane reads the index when it is shown and after each change while it is.
  connect(journal_, &DocumentJournal::changed, this, [this] {
    if (journalBar_->isVisible()) journalList_->Refresh();
  });
}

void MainWindow::ToggleJournalPane() {
  const bool show = !journalBar_->isVisible();
  // The pane reads the index when it is shown, not at the window's start.
  if (show) journalList_->SetJournal(journal_->Index());
  ShowDockingPane(journalBar_, show);
  if (show) {
    FocusPane(PaneKind::JournalPane);
  } else {
    FocusPane(PaneKind::FormPane);
  }
}

bool MainWindow::OpenFromJournal(const std::filesystem::path& document) {
  if (!document_->SaveModified()) return false;
  return document_->OnOpenDocument(document);
}

bool MainWindow::CreateFromSample() {
  std::string formId;
  FieldMap sample;
  const bool fromJournal = GetFocusedPane() == PaneKind::JournalPane && journalList_->CurrentDocument();
  if (fromJournal) {
    const JournalDocument row = *journalList_->CurrentDocument();
    std::string error;
    const auto content = LoadDocumentFile(row.path, &error);
    if (!content || FormById(content->formId) == nullptr) {
      QMessageBox::warning(this, Application::AppName(),
                           content ? QStringLiteral("Файл «%1» не является платежным документом.").arg(FromFilePath(row.path))
                                   : ToQString(error));
      return false;
    }
    formId = content->formId;
    sample = content->fields;
  } else {
    FormView* form = GetActiveForm();
    if (form == nullptr) return false;
    form->UpdateFields(true);
    form->GetFieldMap(sample);
    formId = form->GetFormId();
  }
  if (!document_->DoFileNewWith(formId, SampleValues(sample))) return false;
  FocusPane(PaneKind::FormPane);
  return true;
}

void MainWindow::ShowPaymentReport() {
  PaymentReportDialog dialog(journal_->Index(), this);
  if (const Organisation* current = organisations_->Find(organisations_->CurrentId()))
    dialog.SetOrganisation(ToQString(current->Caption()), current->inn, organisations_->All().size() > 1);
  dialog.exec();
}

void MainWindow::RebuildJournal() {
  if (journal_->Index() == nullptr || journal_->Index()->ReadOnly()) {
    QMessageBox::warning(this, Application::AppName(), journal_->Notice());
    return;
  }
  if (journal_->Rebuilding()) {
    statusBar()->showMessage(QStringLiteral("Журнал документов уже строится"), 5000);
    return;
  }
  journal_->StartRebuild();
  statusBar()->showMessage(QStringLiteral("Журнал документов строится..."), 5000);
}

void MainWindow::ConnectJournal() {
  connect(journal_, &DocumentJournal::rebuildProgress, this, [this](qulonglong done, qulonglong total) {
    statusBar()->showMessage(QStringLiteral("Журнал документов строится: %1 из %2").arg(done).arg(total), 5000);
  });
  connect(journal_, &DocumentJournal::rebuildFinished, this, [this](bool completed, const QString& message) {
    if (message.isEmpty()) return;
    if (completed)
      statusBar()->showMessage(message, 5000);
    else
      QMessageBox::warning(this, Application::AppName(), message);
  });
  // Once the window is up: the notice about the index, then its rebuild off this thread.
  QTimer::singleShot(0, this, [this] {
    const QString notice = journal_->Notice();
    journal_->StartPendingRebuild();
    if (!notice.isEmpty()) QMessageBox::information(this, Application::AppName(), notice);
  });
}

// --- Organisations ---

void MainWindow::CreateOrganisationBar() {
  auto* bar = addToolBar(QStringLiteral("Организация"));
  bar->setObjectName(QStringLiteral("OrganisationToolBar"));
  bar->setMovable(true);
  organisationCombo_ = new OrganisationCombo(*organisations_, [this](int id) { SwitchOrganisation(id); }, bar);
  bar->addWidget(organisationCombo_);
  accountCombo_ = new OwnAccountCombo(*organisations_, directory_, bar);
  bar->addWidget(accountCombo_);
  accountCombo_->Refill(GetActiveForm());
  connect(tabs_, &QTabWidget::currentChanged, accountCombo_, [this] { accountCombo_->Refill(GetActiveForm()); });
  // The offer to add the organisation of an opened document, on a line of its own.
  addToolBarBreak();
  unknownOffer_ = addToolBar(QStringLiteral("Организация документа"));
  unknownOffer_->setObjectName(QStringLiteral("UnknownOrganisationOffer"));
  unknownOffer_->setMovable(false);
  unknownOfferText_ = new QLabel(unknownOffer_);
  unknownOffer_->addWidget(unknownOfferText_);
  QAction* add = unknownOffer_->addAction(QStringLiteral("Добавить в список"), this, [this] { AddOfferedOrganisation(); });
  add->setObjectName(QStringLiteral("AddOfferedOrganisation"));
  unknownOffer_->addAction(QStringLiteral("Не добавлять"), this, [this] {
    offered_.reset();
    unknownOffer_->hide();
  });
  unknownOffer_->hide();
  FilterJournalByOrganisation();
  for (const std::string& problem : organisations_->Problems()) ShowStatusMessage(ToQString(problem));
}

void MainWindow::OrganisationsChanged() {
  organisationCombo_->Refill();
  accountCombo_->Refill(GetActiveForm());
  if (counterparties_) counterparties_->OrganisationChanged();
  if (templates_) templates_->Refill();
  UpdateTitle();
  FilterJournalByOrganisation();
}

void MainWindow::FilterJournalByOrganisation() {
  if (journalList_ == nullptr) return;
  const Organisation* current = organisations_->Find(organisations_->CurrentId());
  if (current == nullptr) {
    journalList_->SetOrganisation({}, {}, false);
    return;
  }
  // With one organisation every document is its own, also those of another payer typed by hand.
  journalList_->SetOrganisation(ToQString(current->Caption()), current->inn, organisations_->All().size() > 1);
}

bool MainWindow::SwitchOrganisation(int id) {
  if (!organisations_->SetCurrent(id)) {
    organisationCombo_->Refill();
    return false;
  }
  OrganisationsChanged();
  // A new document nothing was typed into becomes the new organisation's; one typed into, or
  // of a file, stays as it is.
  if (document_->GetPathName().empty() && !document_->IsModified()) document_->OnNewDocument();
  if (const Organisation* current = organisations_->Find(id))
    ShowStatusMessage(QStringLiteral("Текущая организация: ") + ToQString(current->Caption()));
  return true;
}

void MainWindow::ChooseOrganisation() {
  OrganisationSwitcher switcher(*organisations_, this);
  if (switcher.exec() == QDialog::Accepted && switcher.Chosen() != 0) SwitchOrganisation(switcher.Chosen());
  FocusPane(PaneKind::FormPane);
}

void MainWindow::EditOrganisations() {
  OrganisationsDialog dialog(*organisations_, directory_, [this] { OrganisationsChanged(); }, this);
  dialog.exec();
  OrganisationsChanged();
}

void MainWindow::FollowOrganisationOfDocument(std::string_view formId, const FieldMap& fields) {
  const bool request = formId == kPaymentRequestId;
  auto field = [&](std::string_view code) {
    const auto found = fields.find(std::string(code));
    return found == fields.end() ? std::string() : found->second;
  };
  const std::string inn = field(request ? "POLU_INN" : "PLAT_INN");
  const std::string account = field(request ? "POLU_ACC" : "PLAT_ACC");
  offered_.reset();
  unknownOffer_->hide();
  if (inn.empty() || inn == "0") return;
  if (const Organisation* known = organisations_->Match(inn, account)) {
    if (known->id != organisations_->CurrentId()) SwitchOrganisation(known->id);
    return;
  }
  offered_ = std::make_unique<Organisation>();
  offered_->name = field(request ? "POLU_NAME" : "PLAT_NAME");
  offered_->inn = inn;
  if (!request) offered_->kpp = field("PLAT_KPP");
  if (!account.empty()) {
    const std::string bank = request ? "BPOL" : "BPLT";
    offered_->accounts.push_back({account, field(bank + "_BIC"), field(bank + "_NAME"), field(bank + "_ACC")});
  }
  // Short, so that it fits beside the buttons; the name is in the tooltip.
  unknownOfferText_->setText(
      QStringLiteral("Организации документа с ИНН %1 нет в списке организаций").arg(ToQString(offered_->inn)));
  unknownOfferText_->setToolTip(ToQString(offered_->Caption()));
  unknownOffer_->show();
}

bool MainWindow::AddOfferedOrganisation() {
  if (!offered_) return false;
  Organisation added = *offered_;
  std::string failure;
  if (!organisations_->Add(added, failure)) {
    QMessageBox::warning(this, Application::AppName(), ToQString(failure));
    return false;
  }
  offered_.reset();
  unknownOffer_->hide();
  return SwitchOrganisation(added.id);
}

// --- Check and print ---

void MainWindow::CheckActiveDocument() {
  FormView* form = GetActiveForm();
  if (form == nullptr) return;
  ErrorList errors;
  form->UpdateFields(true);
  form->UpdateTaxFields();
  const bool passed = form->CheckDocument(errors);
  if (!passed || !errors.empty()) {
    WarningDialog dialog(errors, this);
    // A treasury office's bank named otherwise than by the directory: its name is offered.
    if (const auto name = SuggestedPayeeBankName(form->Store(), ProgramCheckContext(form->GetFormId(), ChecksSources()).findBank))
      dialog.OfferFix(QStringLiteral("Подставить банк получателя"),
                      [form, name = *name] { form->SetControlText(payment_controls::kRecipientBank.name, name); });
    dialog.exec();
    return;
  }
  QMessageBox::information(this, QStringLiteral("Корректность заполнения"),
                           QStringLiteral("Документ заполнен правильно"));
}

namespace {

// Qt's print dialog with a preview button beside its own.
bool ShowPrintDialog(QPrinter& printer, QWidget* parent, bool& preview) {
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    QPushButton* previewButton = buttons->addButton(QStringLiteral("Предварительный просмотр"), QDialogButtonBox::ActionRole);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    QObject::connect(previewButton, &QPushButton::clicked, &dialog, [&dialog, &preview] {
      preview = true;
      dialog.accept();
    });
  }
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

bool MainWindow::ChoosePrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (printer_) {
    printer->setPrinterName(printer_->printerName());
    printer->setPageLayout(printer_->pageLayout());
  }
  printer->setCopyCount(std::max(1, ConfiguredCopies(profile_)));
  bool preview = false;
  const bool chosen =
      printerChooser_ ? printerChooser_(*printer, this, preview) : ShowPrintDialog(*printer, this, preview);
  if (!chosen) return false;  // cancelled: the printer kept so far stays
  // The copies chosen become the settings' number: a print into a file paints them as pages,
  // a print on a printer asks the print system for them (AskCopiesOfPrintSystem).
  StoreConfiguredCopies(profile_, printer->copyCount());
  printer->setCopyCount(1);
  printer_ = std::move(printer);
  outputFileChosen_ = true;
  if (preview) {
    PreviewActiveDocument();
    return false;
  }
  return true;
}

void MainWindow::ShowPaymentQr() {
  FormView* form = GetActiveForm();
  if (form == nullptr) return;
  form->UpdateFields(true);
  PaymentQrDialog dialog(form->Store(), this);
  dialog.exec();
}

void MainWindow::PreviewActiveDocument() {
  FormView* form = GetActiveForm();
  if (form == nullptr) return;
  QPrinter printer(QPrinter::HighResolution);
  if (printer_) {
    printer.setPrinterName(printer_->printerName());
    printer.setPageLayout(printer_->pageLayout());
  }
  QPrintPreviewDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Предварительный просмотр"));
  if (const QScreen* shown = screen()) dialog.resize(shown->availableGeometry().size() * 0.8);
  bool printable = true;
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [form, &printable](QPrinter* target) {
    PrintTarget pages(target);
    printable = form->PrintDocument(&pages) && pages.Finish();
  });
  // The preview's print button prints as the print command does: check, printer, history.
  bool printAfter = false;
  const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
  for (QToolBar* bar : dialog.findChildren<QToolBar*>())
    for (QAction* action : bar->actions())
      if (action->text() == printText) {
        action->disconnect();
        connect(action, &QAction::triggered, &dialog, [&dialog, &printAfter] {
          printAfter = true;
          dialog.accept();
        });
      }
  dialog.exec();
  if (!printable)
    QMessageBox::warning(this, Application::AppName(), QStringLiteral("Не удалось показать документ: нет шаблона печати формы."));
  else if (printAfter)
    PrintActiveDocument();
}

void MainWindow::KeepEarlierPrintFile() {
  // A printer that writes a file writes the name chosen in the dialog once; later prints
  // to the kept printer go to a new file beside it instead of replacing the earlier one.
  if (printer_->outputFileName().isEmpty()) return;
  if (!outputFileChosen_) {
    const std::filesystem::path unused = UnusedFileName(ToFilePath(printer_->outputFileName()));
    printer_->setOutputFileName(FromFilePath(unused));
  }
  outputFileChosen_ = false;
}

void MainWindow::PrintActiveDocument() {
  FormView* form = GetActiveForm();
  if (form == nullptr) return;
  ErrorList errors;
  form->UpdateFields(true);
  if (!form->CheckDocument(errors) && WarningDialog(errors, this).exec() != QDialog::Accepted) return;
  // The document's file when the printed form is the one it holds; a document never saved is
  // known by its history copy.
  const std::filesystem::path document =
      document_->FormId() == form->GetFormId() ? document_->GetPathName() : std::filesystem::path();
  // The requisites, the print, the history copy and the journal entry: the document service.
  FormViewDocument printed(*form);
  documents_->Print(printed, document, [this, form] { return PrintOnKeptPrinter(*form); });
}

bool MainWindow::PrintOnKeptPrinter(FormView& form) {
  if (!printer_ && !ChoosePrinter()) return false;
  KeepEarlierPrintFile();
  if (const int copies = ConfiguredCopies(profile_); copies > kMaxCopies) {
    QMessageBox::warning(this, Application::AppName(),
                         QStringLiteral("Число экземпляров %1 в настройках больше наибольшего допустимого (%2): "
                                        "документ не напечатан.")
                             .arg(copies)
                             .arg(kMaxCopies));
    return false;
  }
  // A PDF file is made in memory and written through the safe writer once complete, so a
  // failed print never spoils an earlier file, the document or a template.
  const QString outputFile = printer_->outputFileName();
  std::optional<PdfInMemory> pdf;
  std::optional<int> paintedCopies;  // into a file every copy is a page
  if (PrintsIntoFile(*printer_))
    pdf.emplace(printer_->resolution());
  else
    paintedCopies = AskCopiesOfPrintSystem(*printer_, ConfiguredCopies(profile_));
  PrintTarget target(pdf ? static_cast<QPagedPaintDevice*>(&pdf->Writer()) : printer_.get());
  if (!form.PrintDocument(&target, paintedCopies)) {
    const std::string reason = printing_.LastError();
    QMessageBox::warning(this, Application::AppName(),
                         QStringLiteral("Не удалось напечатать документ: нет шаблона печати формы.") +
                             (reason.empty() ? QString() : QStringLiteral("\n") + QString::fromStdString(reason)));
    return false;
  }
  if (!target.Finish()) {
    QMessageBox::warning(this, Application::AppName(), QStringLiteral("Принтер не принял документ."));
    return false;
  }
  if (!pdf) {
    if (const std::string refusal = PrintSystemRefusal(); !refusal.empty()) {
      QMessageBox::warning(this, Application::AppName(),
                           QStringLiteral("Система печати не приняла документ: %1").arg(QString::fromStdString(refusal)));
      return false;
    }
  }
  if (pdf) {
    ReplaceOptions options;
    options.inputs = {document_->GetPathName(), form.PrintLayoutPath()};
    if (const std::string failure = pdf->WriteTo(ToFilePath(outputFile), options); !failure.empty()) {
      QMessageBox::warning(this, Application::AppName(), ToQString(failure));
      return false;
    }
  }
  if (printer_->outputFileName().isEmpty())
    statusBar()->showMessage(QStringLiteral("Документ напечатан"), 3000);
  else
    statusBar()->showMessage(QStringLiteral("Документ напечатан в файл «%1»").arg(printer_->outputFileName()), 8000);
  return true;
}

void MainWindow::PrintDocumentFiles(const std::vector<std::filesystem::path>& files) {
  std::vector<DocumentToPrint> documents;
  ErrorList faults;
  for (const std::filesystem::path& file : files) {
    std::string error;
    auto content = LoadDocumentFile(file, &error);
    if (!content || FormTitleById(content->formId).empty()) {
      faults.push_back(content ? std::string("Не платежный документ: "_w) + ToCp1251(FromFilePath(file)).value_or(std::string())
                               : error);
      continue;
    }
    UpgradeDocumentFields(content->formId, content->fields);
    if (const auto checked = CheckDocumentForForm(content->formId, content->fields, ProgramCheckContext(content->formId, ChecksSources()));
        checked && !checked->passed)
      for (const std::string& message : checked->Faults())
        faults.push_back(ToCp1251(FromFilePath(file.filename())).value_or(std::string()) + ": " + message);
    documents.push_back({file, std::move(*content)});
  }
  if (documents.empty()) {
    if (!faults.empty()) WarningDialog(faults, this).exec();
    return;
  }
  if (!faults.empty() && WarningDialog(faults, this).exec() != QDialog::Accepted) return;
  // The print, then each document's history copy and journal entry: the document service.
  if (!documents_->PrintFiles(documents, [this, &documents] { return PrintFilesOnKeptPrinter(documents); })) return;
  statusBar()->showMessage(QStringLiteral("Напечатано: %1").arg(CountedText(documents.size(), kDocumentNoun)), 8000);
}

bool MainWindow::PrintFilesOnKeptPrinter(const std::vector<DocumentToPrint>& documents) {
  if (!printer_ && !ChoosePrinter()) return false;
  KeepEarlierPrintFile();
  // Into a file as the single document's print goes: made in memory, written once whole.
  const QString outputFile = printer_->outputFileName();
  std::optional<PdfInMemory> pdf;
  int paintedCopies = ConfiguredCopies(profile_);
  if (PrintsIntoFile(*printer_))
    pdf.emplace(printer_->resolution());
  else
    paintedCopies = AskCopiesOfPrintSystem(*printer_, paintedCopies);
  ReplaceOptions options;
  PrintTarget target(pdf ? static_cast<QPagedPaintDevice*>(&pdf->Writer()) : printer_.get());
  if (DocumentService::PaintDocuments(printing_, documents_->Places().printLayoutsFolder, documents,
                                      paintedCopies, PaymentQrPrinted(profile_), &target)) {
    QMessageBox::warning(this, Application::AppName(), QStringLiteral("Не удалось напечатать документ: нет шаблона печати формы."));
    return false;
  }
  if (!target.Finish()) {
    QMessageBox::warning(this, Application::AppName(), QStringLiteral("Принтер не принял документы."));
    return false;
  }
  if (!pdf) {
    if (const std::string refusal = PrintSystemRefusal(); !refusal.empty()) {
      QMessageBox::warning(this, Application::AppName(),
                           QStringLiteral("Система печати не приняла документы: %1").arg(QString::fromStdString(refusal)));
      return false;
    }
  }
  if (pdf) {
    for (const DocumentToPrint& document : documents) {
      options.inputs.push_back(document.file);
      options.inputs.push_back(PrintLayoutPath(documents_->Places().printLayoutsFolder, document.content.formId));
    }
    if (const std::string failure = pdf->WriteTo(ToFilePath(outputFile), options); !failure.empty()) {
      QMessageBox::warning(this, Application::AppName(), ToQString(failure));
      return false;
    }
  }
  return true;
}

void MainWindow::PrintJournalSelection() {
  if (journalList_) PrintDocumentFiles(journalList_->SelectedDocuments());
}

// --- Settings and vocabularies ---

void MainWindow::EditFormSettings(FormView& form) {
  FollowOwnOrganisation(ShowFormSettingsSheet(this, form.GetFormTitle(), profile_, OrganisationSources()));
  FollowOfficeConnection();
}

void MainWindow::FollowOfficeConnection() {
  // The numbers held for saves made offline are those of the document on screen.
  if (FormView* form = GetActiveForm()) {
    FieldMap fields;
    form->GetFieldMap(fields);
    office_->ReserveNumbersFor(form->GetFormId(), fields);
  }
  office_->SetConnection(profile_.ReadString(kOfficeSection, kOfficeConnectionKey));
}

bool MainWindow::EditVocabulary(std::string_view name) { return EditVocabularyTable(vocabularies_.Find(name)); }

bool MainWindow::EditShownVocabulary() { return EditVocabularyTable(vocList_->GetVocabulary()); }

bool MainWindow::EditVocabularyTable(VocabularyTable* vocabulary) {
  VocabularyDialog dialog(vocabulary, this);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  if (vocabulary == nullptr || dialog.Edited() == nullptr) return false;
  if (!confirmed) {
    // Cancel keeps the edits in memory for the next OK; the pane shows them already.
    if (vocList_->GetVocabulary() == vocabulary) RefreshVocabularyPane(vocabulary);
    return false;
  }
  return StoreEditedVocabulary(*vocabulary, *dialog.Edited());
}

void MainWindow::RefreshVocabularyPane(VocabularyTable* vocabulary) {
  // The pane skips a table it already shows, so it is emptied first.
  vocList_->SetVocabulary(nullptr);
  vocList_->SetVocabulary(vocabulary);
}

bool MainWindow::StoreEditedVocabulary(VocabularyTable& vocabulary, const VocabularyTable& edited) {
  if (&vocabulary != &edited) vocabulary = edited;
  std::error_code error;
  const bool saved = vocabulary.Save({}, error);
  if (!saved) {
    // The edits stay in memory, so the next OK in the editor of this vocabulary writes them.
    QMessageBox::warning(
        this, Application::AppName(),
        QStringLiteral("Не удалось записать справочник «%1» в файл\n%2\n(%3).\n\n"
                       "Изменения остались в памяти программы и будут записаны, когда справочник "
                       "снова закроют кнопкой OK.")
            .arg(VocabularyCaption(vocabulary.GetName()), FromFilePath(vocabulary.GetPath()),
                 ToQString(FileErrorReason(error))));
  }
  RefreshVocabularyPane(&vocabulary);
  return saved;
}

// --- Layout ---

void MainWindow::RestoreLayout() {
  SettingsFile gui(SettingsFilePath(places_), std::string(kLayoutSection), &profile_);
  const std::optional<double> zoom = ParseStoredZoom(gui.Get(kFormZoomKey, "0"));
  placementStored_ = !gui.Get("MainWndPosRight", "").empty();
  // A stored window's size does not come from the forms: each is laid out once, at its
  // page's size, when the page is first shown. The first window is sized from the forms.
  for (FormPage* page : FormPages()) {
    if (placementStored_)
      page->SetChosenZoomWhenShown(zoom);
    else
      page->SetChosenZoom(zoom);
  }
  // Taken as stored, without a check against the screen.
  const int x = ParseDecimalInt(gui.Get("MainWndPosLeft", "20"));
  const int y = ParseDecimalInt(gui.Get("MainWndPosTop", "20"));
  const int right = ParseDecimalInt(gui.Get("MainWndPosRight", "500"));
  const int bottom = ParseDecimalInt(gui.Get("MainWndPosBottom", "400"));
  setGeometry(x, y, right - x, bottom - y);
  ActivateFormById(gui.Get("ActiveFormPane", ""));
}

void MainWindow::RestoreDockingSizes() {
  const ApplicationProfile& profile = profile_;
  const Qt::DockWidgetArea area = dockWidgetArea(vocBar_);
  if (IsVertical(area)) {
    // The share of the window when it is kept; a width alone is not let take more than the
    // largest share.
    const int share = profile.ReadInt(kDockingSizesSection, kPaneShareKey, 0);
    int paneWidth = profile.ReadInt(kDockingSizesSection, "sizeVertCX", kDefaultPaneSize);
    if (share > 0) paneWidth = width() * std::min(share, kLargestPaneShare) / 1000;
    paneWidth = std::min(paneWidth, width() * kLargestPaneShare / 1000);
    resizeDocks({vocBar_}, {std::max(paneWidth, 1)}, Qt::Horizontal);
  } else {
    resizeDocks({vocBar_}, {profile.ReadInt(kDockingSizesSection, "sizeHorzCY", kDefaultPaneSize)}, Qt::Vertical);
  }
}

void MainWindow::SaveLayout() {
  SettingsFile gui(SettingsFilePath(places_), std::string(kLayoutSection), &profile_);
  const QRect rect = normalGeometry();
  gui.Write("MainWndPosLeft", std::to_string(rect.left()));
  gui.Write("MainWndPosRight", std::to_string(rect.right() + 1));
  gui.Write("MainWndPosTop", std::to_string(rect.top()));
  gui.Write("MainWndPosBottom", std::to_string(rect.bottom() + 1));
  // A window minimized from maximized counts as minimized.
  gui.Write("MainFrameMaximized", isMaximized() && !isMinimized() ? "1" : "0");
  gui.Write("VocabularyBarVisible", vocBar_->isVisible() ? "1" : "0");
  VocWndColumns columns(*vocList_);
  ListColumnWidths(&columns, std::string(kVocabularyColumnsSection), SettingsFilePath(places_), &profile_)
      .SaveWidths();
  if (FormView* form = GetActiveForm()) gui.Write("ActiveFormPane", form->GetFormId());
}

void MainWindow::SaveDockingState() {
  ApplicationProfile& profile = profile_;
  const QSize size = vocBar_->size();
  if (vocBar_->isFloating()) {
    profile.WriteInt(kDockingSizesSection, "sizeFloatCX", size.width());
    profile.WriteInt(kDockingSizesSection, "sizeFloatCY", size.height());
  } else if (IsVertical(dockWidgetArea(vocBar_))) {
    profile.WriteInt(kDockingSizesSection, "sizeVertCX", size.width());
    profile.WriteInt(kDockingSizesSection, "sizeVertCY", size.height());
    if (width() > 0) profile.WriteInt(kDockingSizesSection, kPaneShareKey, size.width() * 1000 / width());
  } else {
    profile.WriteInt(kDockingSizesSection, "sizeHorzCX", size.width());
    profile.WriteInt(kDockingSizesSection, "sizeHorzCY", size.height());
  }
}

namespace {

// The width that shows a pane's list: each column as wide as its widest text (a name at
// most some forty characters), the list's frame and scroll bar, the pane's margins.
int PaneContentWidth(const QDockWidget* bar) {
  const QWidget* content = bar->widget();
  int width = content ? content->minimumSizeHint().width() : 0;
  const auto* list = bar->findChild<const QTreeWidget*>();
  if (list == nullptr || list->columnCount() == 0) return width;
  const QFontMetrics metrics = list->fontMetrics();
  const int widest = metrics.averageCharWidth() * 40;
  const int rows = std::min(list->topLevelItemCount(), 500);
  int columns = 0;
  for (int column = 0; column < list->columnCount(); ++column) {
    // A column sized to its contents has its width already; the others the widest text of
    // their first rows.
    const QHeaderView* header = list->header();
    int needed = std::max(header->sectionSizeHint(column),
                          header->sectionResizeMode(column) == QHeaderView::ResizeToContents ? header->sectionSize(column) : 0);
    for (int row = 0; row < rows; ++row) {
      const QTreeWidgetItem* item = list->topLevelItem(row);
      needed = std::max(needed, metrics.horizontalAdvance(item->text(column)) + 2 * metrics.averageCharWidth());
      for (int child = 0; child < std::min(item->childCount(), 100); ++child)
        needed = std::max(needed, metrics.horizontalAdvance(item->child(child)->text(column)) + list->indentation() +
                                      2 * metrics.averageCharWidth());
    }
    columns += std::min(needed, widest);
  }
  const QMargins margins = content && content->layout() ? content->layout()->contentsMargins() : QMargins();
  return std::max(width, columns + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() +
                             margins.left() + margins.right());
}

}  // namespace

void MainWindow::FitPaneBesideForm(QDockWidget* bar) {
  FormPage* page = qobject_cast<FormPage*>(tabs_->currentWidget());
  const QScreen* shown = screen();
  if (bar == nullptr || !bar->isVisible() || bar->isFloating() || !IsVertical(dockWidgetArea(bar)) || page == nullptr ||
      page->Form() == nullptr || shown == nullptr || isMaximized() || isFullScreen())
    return;
  const QRect available = shown->availableGeometry();
  const int vocabularyWidth = vocBar_ && vocBar_->isVisible() ? vocBar_->width() : 0;
  layout()->activate();
  const int content = std::min(PaneContentWidth(bar), available.width() * 2 / 5);
  const int paneWidth = std::max(bar->width(), content);
  // The room the page needs for the form at its smallest zoom, and what it would lack
  // beside the pane at that width.
  const int grid = LogicalPixelGrid(devicePixelRatioF());
  const int formWidth = page->Form()->SizeAtZoom(kSmallestFormZoom).width() + 2 * page->frameWidth() + grid;
  const int lacking = formWidth - (page->width() - (paneWidth - bar->width()));
  const int frame = frameGeometry().width() - width();
  const int grown = std::min(width() + std::max(lacking, 0), available.width() - frame);
  if (grown > width()) {
    QRect placed = frameGeometry();
    placed.setWidth(grown + frame);
    if (placed.right() > available.right()) placed.moveRight(available.right());
    if (placed.left() < available.left()) placed.moveLeft(available.left());
    move(placed.topLeft());
    resize(grown, height());
  }
  resizeDocks({bar}, {paneWidth}, Qt::Horizontal);
  // The vocabulary pane keeps its width: the room is the form's and this pane's.
  if (vocabularyWidth > 0) resizeDocks({vocBar_}, {vocabularyWidth}, Qt::Horizontal);
  layout()->activate();
  // What the screen cannot hold narrows the pane, down to some two dozen characters.
  if (const int still = formWidth - page->width(); still > 0) {
    const int narrowest = fontMetrics().averageCharWidth() * 24;
    resizeDocks({bar}, {std::max(narrowest, bar->width() - still)}, Qt::Horizontal);
  }
}

void MainWindow::SizeForFirstStart() {
  FormPage* page = qobject_cast<FormPage*>(tabs_->currentWidget());
  const QScreen* shown = screen();
  if (page == nullptr || page->Form() == nullptr || shown == nullptr) return;
  FormView* form = page->Form();
  // What the window holds besides the form: bars, tabs, frames and the pane at its width.
  QSize chrome = sizeHint() - page->sizeHint();
  if (vocBar_ && !vocBar_->isFloating() && IsVertical(dockWidgetArea(vocBar_)))
    chrome.rwidth() += std::max(kDefaultPaneSize, vocBar_->minimumSizeHint().width()) - vocBar_->sizeHint().width();
  const QRect available = shown->availableGeometry();
  // The window manager's frame is not known before the window is shown: room is left for a
  // title bar and borders, and FitFrameOnScreen mends the rest once it is.
  const int border = fontMetrics().height() / 3;
  const QSize frame(2 * border, 2 * fontMetrics().height() + 2 * border);
  const QSize room = (available.size() - frame).boundedTo(available.size() * kFirstWindowScreenShare) - chrome;
  page->SettleZoom(std::min(1.0, page->FittingZoom(room)));
  // The page keeps the room the form may move by to fall on the pixel grid.
  const int grid = LogicalPixelGrid(devicePixelRatioF());
  QSize whole = form->size() + chrome + QSize(grid - 1, grid - 1);
  const QSize most = available.size() - frame;
  // A form cut short in one direction scrolls in it: the scroll bar takes its room in the other.
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  if (whole.height() > most.height()) whole.rwidth() += scrollBar;
  if (whole.width() > most.width()) whole.rheight() += scrollBar;
  const QSize wanted = whole.boundedTo(most);
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, wanted + frame, available) -
              QMargins(border, frame.height() - border, border, border));
  resizeDocks({vocBar_}, {kDefaultPaneSize}, Qt::Horizontal);
  fitFrameWhenShown_ = true;
  firstStartSize_ = geometry().size();
}

void MainWindow::FitFrameOnScreen() {
  const QScreen* shown = screen();
  if (shown == nullptr || isMaximized() || isFullScreen()) return;
  const QRect available = shown->availableGeometry();
  const QRect outer = frameGeometry();
  if (available.contains(outer)) return;
  const QMargins frame(geometry().left() - outer.left(), geometry().top() - outer.top(),
                       outer.right() - geometry().right(), outer.bottom() - geometry().bottom());
  const QSize inner = geometry().size().boundedTo(available.size().shrunkBy(frame));
  const QRect placed = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, inner.grownBy(frame), available);
  setGeometry(placed.marginsRemoved(frame));
  firstStartSize_ = geometry().size();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!fitFrameWhenShown_) return;
  fitFrameWhenShown_ = false;
  // The frame arrives with the window manager's answer, a little after the window is mapped.
  // A window resized meanwhile (by the user, or a program driving it) keeps the size it was given.
  const auto fitUnlessResized = [this] {
    if (size() == firstStartSize_) FitFrameOnScreen();
  };
  QTimer::singleShot(0, this, fitUnlessResized);
  QTimer::singleShot(300, this, fitUnlessResized);
}

void MainWindow::StartWithNewDocument() {
  document_->OnNewDocument();
  FocusPane(PaneKind::FormPane);
}

bool MainWindow::OfferOwnOrganisation() {
  if (!IsFirstStart() || !OwnRequisitesEmpty(OwnRequisites(profile_))) return false;
  return ShowOwnOrganisationDialog(true);
}

bool MainWindow::EditOwnOrganisation() { return ShowOwnOrganisationDialog(false); }

OwnOrganisationSources MainWindow::OrganisationSources() const {
  return {directory_, ProgramCheckContext(kPaymentOrderId, ChecksSources()), OwnRequisitesFromBankFile,
          organisationFileChooser_};
}

bool MainWindow::ShowOwnOrganisationDialog(bool firstStart) {
  OwnOrganisationDialog dialog(firstStart ? OwnOrganisationDialog::Mode::FirstStart : OwnOrganisationDialog::Mode::Settings,
                               profile_, OrganisationSources(), this);
  const bool kept = dialog.exec() == QDialog::Accepted;
  FollowOwnOrganisation(kept);
  FocusPane(PaneKind::FormPane);
  return kept;
}

void MainWindow::FollowOwnOrganisation(bool kept) {
  auto* order = qobject_cast<PaymentOrderForm*>(FormById(kPaymentOrderId));
  if (order == nullptr) return;
  if (kept) {
    // An empty payer block takes them at once; a payer already there stays.
    order->UpdateFields(true);
    const FieldMap& shown = order->Store();
    const bool payerEmpty = FieldValue(shown, "PLAT_NAME").empty() && FieldValue(shown, "PLAT_INN").empty() &&
                            FieldValue(shown, "PLAT_ACC").empty();
    if (payerEmpty) {
      const bool modified = document_->IsModified();
      order->SetFieldMap(OwnRequisites(profile_));
      order->UpdateFields(false);
      order->SetModified(modified);
      document_->SetModifiedFlag(modified);
    }
  }
  order->ShowOwnRequisitesHint();
}

std::vector<FormPage*> MainWindow::FormPages() const {
  std::vector<FormPage*> pages;
  for (int i = 0; tabs_ && i < tabs_->count(); ++i)
    if (auto* page = qobject_cast<FormPage*>(tabs_->widget(i))) pages.push_back(page);
  return pages;
}

void MainWindow::ZoomForms(int direction) {
  const FormView* form = GetActiveForm();
  if (form == nullptr) return;
  KeepFormZoom(NextFormZoomStep(form->Zoom(), direction));
}

void MainWindow::ResetFormZoom() { KeepFormZoom(std::nullopt); }

void MainWindow::KeepFormZoom(std::optional<double> zoom) {
  for (FormPage* page : FormPages()) page->SetChosenZoom(zoom);
  SettingsFile(SettingsFilePath(places_), std::string(kLayoutSection), &profile_)
      .Write(kFormZoomKey, StoredZoomText(zoom));
  if (const FormView* form = GetActiveForm())
    ShowStatusMessage(QStringLiteral("Масштаб формы: %1%%2")
                          .arg(qRound(form->Zoom() * 100))
                          .arg(zoom ? QString() : QStringLiteral(" (по размеру окна)")));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  // The docked pane keeps its share of the window; the layout has not yet moved it.
  const int oldWidth = event->oldSize().width();
  const bool keepShare = vocBar_ && vocBar_->isVisible() && !vocBar_->isFloating() &&
                         IsVertical(dockWidgetArea(vocBar_)) && oldWidth > 0 && oldWidth != width();
  const int share = keepShare ? vocBar_->width() * 1000 / oldWidth : 0;
  QMainWindow::resizeEvent(event);
  if (keepShare) resizeDocks({vocBar_}, {std::max(1, width() * share / 1000)}, Qt::Horizontal);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The layout is written first and stays written when the user cancels the save prompt.
  SaveLayout();
  if (vocBar_->isVisible()) SaveDockingState();
  if (!document_->SaveModified()) {
    event->ignore();
    return;
  }
  event->accept();
}
