#include "gui/MainWindowCommands.h"

#include "gui/service/SingleTaxPaymentCommand.h"
#include "gui/counterparties/CounterpartyPane.h"
#include "gui/gallery/TemplatePane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "gui/service/BankImportDialog.h"
#include "gui/qr/QrPaymentCommands.h"
#include "gui/help/AboutDialog.h"
#include "gui/MainWindow.h"
#include "gui/vocab/VocabularyPane.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "core/CodePage.h"
#include "gui/desktop/CommandIcons.h"
#include "gui/CommandTable.h"
#include "gui/exchange/ExchangeCommands.h"
#include "gui/help/HelpViewer.h"
#include "gui/statement/StatementView.h"

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The command's string is the status-bar text, a line feed, then the tooltip.
std::pair<QString, QString> SplitPrompt(const char* prompt) {
  if (prompt == nullptr) return {};
  const QString text = Utf8(prompt);
  const qsizetype feed = text.indexOf(QLatin1Char('\n'));
  if (feed < 0) return {text, QString()};
  return {text.left(feed), text.mid(feed + 1)};
}

}  // namespace

MainWindowCommands::MainWindowCommands(MainWindow& frame)
    : QObject(&frame), frame_(frame), statusBar_(frame.statusBar()) {
  for (const CommandRow& row : CommandRows()) actions_[row.id] = CreateAction(row);
  BuildMenus();
  BuildToolBar();
  ConnectHandlers();
  ShowIdlePromptWhenNoMessage();
  qApp->installEventFilter(this);
  if (QWidget* forms = frame.centralWidget())
    connect(forms, &QObject::destroyed, this, [this] { windowDestroyed_ = true; });
}

QAction* MainWindowCommands::CreateAction(const CommandRow& row) {
  // The key after the tab is the action's shortcut, which the menu shows in its own
  // column; the text keeps the name alone, as a screen reader reads it.
  auto* action = new QAction(Utf8(row.text).section(QLatin1Char('\t'), 0, 0), this);
  action->setObjectName(QString::number(row.id));
  const auto [status, tip] = SplitPrompt(row.prompt);
  action->setStatusTip(status);
  if (!tip.isEmpty()) action->setToolTip(tip);
  if (row.icon) action->setIcon(CommandIcon(row.icon));
  QList<QKeySequence> keys;
  for (const char* key : row.keys)
    if (key) keys.append(QKeySequence::fromString(Utf8(key), QKeySequence::PortableText));
  if (!keys.isEmpty()) {
    action->setShortcuts(keys);
    // On the window itself, so the keys work with the toolbar or the menu bar hidden.
    frame_.addAction(action);
  }
  action->setCheckable(row.state == CommandState::Checkable);
  action->setEnabled(row.state != CommandState::Disabled);
  return action;
}

void MainWindowCommands::BuildMenus() {
  QMenuBar* bar = frame_.menuBar();
  QMenu* top = nullptr;
  QMenu* sub = nullptr;
  for (const int id : MenuOrder()) {
    if (id == kSeparator) {
      top->addSeparator();
      continue;
    }
    const CommandRow& row = *FindCommand(id);
    if (top == nullptr || top->title() != Utf8(row.menu)) {
      top = bar->addMenu(Utf8(row.menu));
      sub = nullptr;
    }
    if (row.submenu == nullptr) {
      sub = nullptr;
      top->addAction(actions_.at(id));
      continue;
    }
    if (sub == nullptr || sub->title() != Utf8(row.submenu)) sub = top->addMenu(Utf8(row.submenu));
    sub->addAction(actions_.at(id));
  }
}

void MainWindowCommands::BuildToolBar() {
  toolBar_ = frame_.addToolBar(QStringLiteral("Панель инструментов"));
  toolBar_->setObjectName(QStringLiteral("MainToolBar"));
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolBar_->setMovable(true);
  toolBar_->setFloatable(true);
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  for (const int id : ToolBarOrder()) {
    if (id == kSeparator)
      toolBar_->addSeparator();
    else
      toolBar_->addAction(actions_.at(id));
  }
  connect(toolBar_, &QToolBar::visibilityChanged, this, &MainWindowCommands::UpdateStates);
}

void MainWindowCommands::ConnectHandlers() {
  MainWindow& frame = frame_;
  PaymentDocument& document = frame.Document();
  auto vocabulary = [&frame](std::string_view name) { return [&frame, name] { frame.EditVocabulary(name); }; };
  const std::pair<int, std::function<void()>> handlers[] = {
      {57600, [&document] { document.DoFileNew(); }},
      {57601, [&document] { document.DoFileOpen(); }},
      {kCreateFromSampleCommand, [&frame] { frame.CreateFromSample(); }},
      {kJournalPaneCommand, [this, &frame] { frame.ToggleJournalPane(); UpdateStates(); }},
      {kPaymentReportCommand, [&frame] { frame.ShowPaymentReport(); }},
      {kRebuildJournalCommand, [&frame] { frame.RebuildJournal(); }},
      {57603, [&document] { document.DoFileSave(); }},
      {57604, [&document] { document.DoFileSaveAs(); }},
      // In the journal pane Ctrl+P prints the rows chosen there.
      {57607, [&frame] {
         if (frame.GetFocusedPane() == PaneKind::JournalPane) frame.PrintJournalSelection();
         else frame.PrintActiveDocument();
       }},
      {57609, [&frame] { frame.PreviewActiveDocument(); }},
      {57606, [&frame] { frame.ChoosePrinter(); }},
      {32860, [&frame] { ImportBankDirectoryFromWindow(frame); }},
      {kExportToBankCommand, [&frame] { ExportActiveDocumentToBank(frame); }},
      {kImportFromBankCommand, [&frame] { ImportDocumentsFromBank(frame); }},
      {kLoadStatementCommand, [&frame] { LoadStatementFromWindow(frame); }},
      {kPayByQrCommand, [&frame] { PayByQrCode(frame); }},
      {57665, [&frame] { frame.close(); }},
      {57643, [] { SendToFocusedWidget("undo"); }},
      {57635, [] { SendToFocusedWidget("cut"); }},
      {57634, [] { SendToFocusedWidget("copy"); }},
      // A picture or a payment string in the clipboard is a payment to make, not text.
      {57637, [&frame] { if (!PayByQrCodeOfClipboard(frame)) SendToFocusedWidget("paste"); }},
      {59392, [this] { toolBar_->setVisible(Action(59392)->isChecked()); UpdateStates(); }},
      {59393, [this] { statusBar_->setVisible(Action(59393)->isChecked()); UpdateStates(); }},
      {32773, [this, &frame] { frame.ToggleVocabularyPane(); UpdateStates(); }},
      {32861, [&frame] { frame.OpenBankPane(); }},
      {32804, [&frame] { frame.CheckActiveDocument(); }},
      {32830, [&frame] { NewSingleTaxPayment(frame); }},
      {kPaymentQr, [&frame] { frame.ShowPaymentQr(); }},
      {kZoomIn, [&frame] { frame.ZoomForms(+1); }},
      {kZoomOut, [&frame] { frame.ZoomForms(-1); }},
      {kZoomReset, [&frame] { frame.ResetFormZoom(); }},
      {32814, vocabulary("Код КБК"_w)},
      {32815, vocabulary("Код ОКАТО"_w)},
      {32821, vocabulary("Статус"_w)},
      {32822, vocabulary("Основание платежа"_w)},
      {32823, vocabulary("Тип платежа"_w)},
      {32782, [&frame] {
         if (FormView* form = frame.GetActiveForm()) form->EditFormSettings();
       }},
      {kOwnOrganisationCommand, [&frame] { frame.EditOwnOrganisation(); }},
      {32805, [&frame] { frame.SwitchPane(); }},
      {32812, [&frame] { frame.FocusPane(PaneKind::FormPane); }},
      {32786, [&frame] { frame.PreviousPane(); }},
      {32785, [&frame] { frame.NextPane(); }},
      {32802, [&frame] { frame.EditShownVocabulary(); }},
      {57667, [&frame] { ShowHelp(&frame); }},
      {57670, [&frame] { ShowHelp(&frame, HelpPageOf(QApplication::focusWidget())); }},
      {57669, [&frame] { BeginContextHelp(&frame); }},
      {57664, [&frame] { ShowAboutDialog(frame.BankDirectoryInUse(), &frame); }},
      {32806, [&frame] { frame.Counterparties()->ShowAndSearch(); }},
      {32807, [&frame] { frame.Templates()->ShowAndFocus(); }},
      {32831, [&frame] { frame.Templates()->SaveActiveAsTemplate(); }},
      // 57680 and 57681 move between the parts of a split pane, and no pane is split. They
      // are taken and do nothing.
  };
  for (const auto& [id, handler] : handlers) connect(actions_.at(id), &QAction::triggered, this, handler);
}

void MainWindowCommands::ShowIdlePromptWhenNoMessage() {
  QStatusBar* bar = statusBar_;
  connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& message) {
    if (message.isEmpty()) bar->showMessage(Utf8(kIdlePrompt));
  });
  bar->showMessage(Utf8(kIdlePrompt));
}

QAction* MainWindowCommands::Action(int commandId) const {
  const auto found = actions_.find(commandId);
  return found == actions_.end() ? nullptr : found->second;
}

QToolBar* MainWindowCommands::ToolBar() const { return toolBar_; }

void MainWindowCommands::UpdateStates() {
  if (windowDestroyed_) return;
  VocabularyPane* list = frame_.VocabularyList();
  Action(32802)->setEnabled(list && list->GetVocabulary());
  const QDockWidget* pane = frame_.VocabularyBar();
  // Hidden by the user, not merely because the window is not on screen yet.
  Action(32773)->setChecked(pane && !pane->isHidden());
  if (toolBar_) Action(59392)->setChecked(!toolBar_->isHidden());
  if (statusBar_) Action(59393)->setChecked(!statusBar_->isHidden());
}

void MainWindowCommands::SendToFocusedWidget(const char* slot) {
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr) return;
  // Widgets that do not act on the clipboard, such as the vocabulary list, have no such slot.
  if (focused->metaObject()->indexOfSlot(QMetaObject::normalizedSignature((std::string(slot) + "()").c_str())) < 0)
    return;
  // A text box given a clipboard that offers no format at all crashes in Qt 6.4's
  // insertFromMimeData (seen under X11 with an empty clipboard); there is nothing to paste.
  if (std::string_view(slot) == "paste") {
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    if (offered == nullptr || offered->formats().isEmpty()) return;
  }
  QMetaObject::invokeMethod(focused, slot);
}

bool MainWindowCommands::IsWindowKey(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination().toCombined() & ~Qt::KeypadModifier);
  for (const auto& [id, action] : actions_)
    if (action->isEnabled() && action->shortcuts().contains(pressed)) return true;
  return false;
}

bool MainWindowCommands::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != &frame_) return false;
  if (!IsWindowKey(*static_cast<QKeyEvent*>(event))) return false;
  // Not taken by the widget, so the shortcut of the window runs.
  event->ignore();
  return true;
}
