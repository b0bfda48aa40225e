#include "CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include "CPlxDefSheet.h"
#include "CVocDlg.h"
#include "CVocWnd.h"
#include "CodePage.h"
#include "CWarningDlg.h"
#include "CZelPlnForm.h"
#include "CZelPltForm.h"
#include "DocumentFile.h"
#include "FormIdentity.h"
#include "HistoryStore.h"
#include "Clock.h"
#include "PrintTarget.h"
#include "QtText.h"
#include "Settings.h"
#include "SupportLibrary.h"

namespace {

const QString kWindowTitle = QStringLiteral("Ky Платежные документы Zozid");
const QString kFileFilter = QStringLiteral("VYR Files (*.kyd)");
constexpr std::string_view kLayoutSection = "GUI";
constexpr std::string_view kVocabularyColumnsSection = "Voc_Wnd";

}  // namespace

// One command of the window: where it sits, its text and keys, and its handler.
struct CMainFrame::Command {
  const char* menu;  // UTF-8 menu title
  const char* text;
  QKeySequence keys;
  void (CMainFrame::*handler)();
  bool onToolBar;
  QStyle::StandardPixmap icon;
  const char* statusTip;
  const char* submenu = nullptr;   // UTF-8 title of a submenu of `menu`, or none
  std::string_view vocabulary{};   // Windows-1251: the vocabulary the command edits
};

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), tabs_(new QTabWidget(this)) {
  setCentralWidget(tabs_);
  CreateForms();
  CreateVocabularyPane();
  CreateCommands();
  statusBar()->showMessage(QStringLiteral("Готово"));
  RestoreLayout();
  vocabularies_.LoadAll((GetProgramDirectory() / "voc" / "*.vc1").string());
  UpdateTitle();
  FocusPane(PaneKind::FormPane);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateForms() {
  auto addTab = [this](CZelFormView* form) {
    auto* scroll = new QScrollArea(tabs_);
    scroll->setWidget(form);
    scroll->setWidgetResizable(false);
    scroll->setFrameShape(QFrame::NoFrame);
    tabs_->addTab(scroll, ToQString(form->GetFormTitle()));
    connect(form, &CZelFormView::documentChanged, this, [this] { setWindowModified(true); });
  };
  addTab(new CZelPltForm(this));
  addTab(new CZelPlnForm(this));
  // The payment request is active until the stored layout says otherwise.
  tabs_->setCurrentIndex(1);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { ShowVocabulary({}); });
}

void CMainFrame::CreateVocabularyPane() {
  vocBar_ = new QDockWidget(QStringLiteral("Справочники"), this);
  vocBar_->setObjectName(QStringLiteral("CVocBar136"));
  vocList_ = new CVocWnd(vocBar_);
  vocList_->setObjectName(QStringLiteral("CVocWnd"));
  vocList_->SetChooser([this](const std::string& value) { OnValueChosen(value); });
  vocBar_->setWidget(vocList_);
  addDockWidget(Qt::LeftDockWidgetArea, vocBar_);
}

void CMainFrame::CreateCommands() {
  using Key = QKeySequence;
  static const Command kCommands[] = {
      {"Файл", "Создать", Key(Qt::CTRL | Qt::Key_N), &CMainFrame::OnNew, true, QStyle::SP_FileIcon,
       "Создать новый документ"},
      {"Файл", "Открыть...", Key(Qt::CTRL | Qt::Key_O), &CMainFrame::OnOpen, true,
       QStyle::SP_DialogOpenButton, "Открыть документ"},
      {"Файл", "Сохранить", Key(Qt::CTRL | Qt::Key_S), &CMainFrame::OnSaveCommand, true,
       QStyle::SP_DialogSaveButton, "Сохранить документ"},
      {"Файл", "Сохранить как...", Key(), &CMainFrame::OnSaveAsCommand, false, QStyle::SP_CustomBase,
       "Сохранить документ под новым именем"},
      {"Файл", nullptr, Key(), nullptr, false, QStyle::SP_CustomBase, nullptr},
      {"Файл", "Печать...", Key(Qt::CTRL | Qt::Key_P), &CMainFrame::OnPrint, true, QStyle::SP_CustomBase,
       "Напечатать документ"},
      {"Файл", "Настройка печати...", Key(), &CMainFrame::OnPrintSetup, false, QStyle::SP_CustomBase,
       "Выбрать принтер"},
      {"Файл", nullptr, Key(), nullptr, false, QStyle::SP_CustomBase, nullptr},
      {"Файл", "Выход", Key(Qt::CTRL | Qt::Key_E), &CMainFrame::OnExit, false, QStyle::SP_CustomBase,
       "Закрыть программу"},
      {"Вид", "Панель Справочник", Key(Qt::CTRL | Qt::Key_Q), &CMainFrame::OnToggleVocabularyPane, true,
       QStyle::SP_FileDialogDetailedView, "Показать или скрыть справочник"},
      {"Сервис", "Проверка документа", Key(Qt::CTRL | Qt::Key_L), &CMainFrame::OnCheck, true,
       QStyle::SP_DialogApplyButton, "Проверка правильности заполнения документа"},
      {"Настройка", "КБК", Key(), nullptr, false, QStyle::SP_CustomBase, nullptr, "Справочники", "Код КБК"_w},
      {"Настройка", "ОКАТО", Key(), nullptr, false, QStyle::SP_CustomBase, nullptr, "Справочники", "Код ОКАТО"_w},
      {"Настройка", "Статус", Key(), nullptr, false, QStyle::SP_CustomBase, nullptr, "Справочники", "Статус"_w},
      {"Настройка", "Основание нал. платежа", Key(), nullptr, false, QStyle::SP_CustomBase, nullptr, "Справочники",
       "Основание платежа"_w},
      {"Настройка", "Тип налогового платежа", Key(), nullptr, false, QStyle::SP_CustomBase, nullptr, "Справочники",
       "Тип платежа"_w},
      {"Настройка", "Свойства", Key(), &CMainFrame::OnProperties, false, QStyle::SP_CustomBase,
       "Настройка Формы"},
      {"Окно", "Справочник", Key(Qt::ALT | Qt::Key_Q), &CMainFrame::OnSwitchPane, false, QStyle::SP_CustomBase,
       "Перейти между формой и справочником"},
      // Toolbar only; enabled while the pane shows a vocabulary.
      {nullptr, "Редактирование словарей", Key(), &CMainFrame::OnEditShownVocabulary, true,
       QStyle::SP_FileDialogContentsView, "Редактирование словарей"},
      {"Справка", "О программе", Key(), &CMainFrame::OnAbout, false, QStyle::SP_CustomBase, "О программе"},
  };

  QToolBar* toolBar = addToolBar(QStringLiteral("Панель инструментов"));
  toolBar->setObjectName(QStringLiteral("MainToolBar"));
  std::map<QString, QMenu*> menus;
  for (const Command& command : kCommands) {
    QMenu* menu = nullptr;
    if (command.menu != nullptr) {
      const QString menuTitle = QString::fromUtf8(command.menu);
      QMenu*& top = menus[menuTitle];
      if (top == nullptr) top = menuBar()->addMenu(menuTitle);
      menu = top;
      if (command.submenu != nullptr) {
        const QString submenuTitle = QString::fromUtf8(command.submenu);
        QMenu*& sub = menus[menuTitle + QLatin1Char('/') + submenuTitle];
        if (sub == nullptr) sub = top->addMenu(submenuTitle);
        menu = sub;
      }
    }
    if (command.text == nullptr) {
      if (menu) menu->addSeparator();
      continue;
    }
    const QString text = QString::fromUtf8(command.text);
    QAction* action = menu ? menu->addAction(text) : new QAction(text, this);
    action->setShortcut(command.keys);
    action->setStatusTip(QString::fromUtf8(command.statusTip));
    if (!command.vocabulary.empty())
      connect(action, &QAction::triggered, this, [this, name = command.vocabulary] { EditVocabulary(name); });
    else
      connect(action, &QAction::triggered, this, command.handler);
    if (command.handler == &CMainFrame::OnEditShownVocabulary) {
      editShownVocabulary_ = action;
      action->setEnabled(vocList_->GetVocabulary() != nullptr);
      connect(vocList_, &CVocWnd::vocabularyChanged, action,
              [this] { editShownVocabulary_->setEnabled(vocList_->GetVocabulary() != nullptr); });
    }
    if (command.onToolBar) {
      if (command.icon != QStyle::SP_CustomBase) action->setIcon(style()->standardIcon(command.icon));
      toolBar->addAction(action);
    }
  }
}

CZelFormView* CMainFrame::GetActiveForm() const {
  auto* scroll = qobject_cast<QScrollArea*>(tabs_->currentWidget());
  return scroll ? qobject_cast<CZelFormView*>(scroll->widget()) : nullptr;
}

bool CMainFrame::ActivateFormById(std::string_view formId) {
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* scroll = qobject_cast<QScrollArea*>(tabs_->widget(i));
    auto* form = scroll ? qobject_cast<CZelFormView*>(scroll->widget()) : nullptr;
    if (form && form->GetFormId() == formId) {
      tabs_->setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

PaneKind CMainFrame::GetFocusedPane() const {
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr) return PaneKind::NoPane;
  if (focused == vocList_ || vocList_->isAncestorOf(focused)) return PaneKind::VocabularyPane;
  if (CZelFormView* form = GetActiveForm(); form && (focused == form || form->isAncestorOf(focused)))
    return PaneKind::FormPane;
  return PaneKind::NoPane;
}

bool CMainFrame::FocusPane(PaneKind kind) {
  if (GetFocusedPane() == kind) return true;
  switch (kind) {
    case PaneKind::FormPane:
      if (CZelFormView* form = GetActiveForm()) {
        QWidget* control = form->Control(form->GetCurrentControl());
        if (control == nullptr && !form->Dialog().tabOrder.empty()) control = form->Dialog().tabOrder.front();
        if (control) control->setFocus(Qt::OtherFocusReason);
      }
      return true;
    case PaneKind::VocabularyPane:
      vocList_->setFocus(Qt::OtherFocusReason);
      vocList_->SelectFirstRowIfNone();
      return true;
    case PaneKind::NoPane:
      break;
  }
  return false;
}

void CMainFrame::ShowVocabulary(std::string_view name) {
  vocList_->SetVocabulary(name.empty() ? nullptr : vocabularies_.Find(name));
}

void CMainFrame::ShowStatusMessage(const QString& message) { statusBar()->showMessage(message, 5000); }

void CMainFrame::OnValueChosen(const std::string& value) {
  if (CZelFormView* form = GetActiveForm()) {
    form->InsertValue(value);
    form->UpdateTaxFields();
  }
  FocusPane(PaneKind::FormPane);
}

// --- Documents ---

void CMainFrame::UpdateTitle() {
  const QString name = documentPath_.empty() ? QStringLiteral("Без имени")
                                             : QString::fromStdString(documentPath_.filename().string());
  setWindowTitle(name + QStringLiteral("[*] - ") + kWindowTitle);
}

bool CMainFrame::MaybeSave() {
  if (!isWindowModified()) return true;
  const auto answer = QMessageBox::question(this, kWindowTitle, QStringLiteral("Сохранить изменения в документе?"),
                                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Save) return OnSave();
  return true;
}

bool CMainFrame::NewDocument() {
  CZelFormView* form = GetActiveForm();
  if (form == nullptr) return false;
  form->NewDocument();
  documentPath_.clear();
  setWindowModified(false);
  UpdateTitle();
  FocusPane(PaneKind::FormPane);
  return true;
}

bool CMainFrame::OpenDocument(const std::filesystem::path& file) {
  std::string error;
  const auto content = LoadDocumentFile(file, &error);
  if (!content) {
    QMessageBox::warning(this, kWindowTitle, ToQString(error));
    return false;
  }
  ActivateFormById(content->formId);
  CZelFormView* form = GetActiveForm();
  if (form == nullptr) return false;
  form->UpdateFields(true);
  form->SetFieldMap(content->fields);
  form->UpdateFields(false);
  documentPath_ = file;
  setWindowModified(false);
  UpdateTitle();
  return true;
}

void CMainFrame::AddToHistory() {
  CZelFormView* form = GetActiveForm();
  if (form == nullptr) return;
  form->UpdateFields(true);
  FieldMap fields;
  form->GetFieldMap(fields);
  const HistoryCopyResult copy =
      AddDocumentToHistory(GetProgramDirectory(), form->GetFormTitle(), form->GetFormId(), fields, CurrentTime());
  // A history copy that cannot be written is reported; the user's own save goes on.
  if (!copy.saved)
    QMessageBox::warning(this, kWindowTitle,
                         ToQString(copy.error) + QStringLiteral("\n\nКопия документа в истории не сохранена."));
}

bool CMainFrame::SaveDocument(const std::filesystem::path& file) {
  CZelFormView* form = GetActiveForm();
  if (form == nullptr) return false;
  AddToHistory();
  StoreRequisites();
  form->UpdateFields(true);
  FieldMap fields;
  form->GetFieldMap(fields);
  std::string error;
  if (!SaveDocumentFile(file, form->GetFormId(), fields, &error)) {
    QMessageBox::warning(this, kWindowTitle, ToQString(error));
    return false;
  }
  documentPath_ = file;
  setWindowModified(false);
  UpdateTitle();
  statusBar()->showMessage(QStringLiteral("Документ сохранен"), 3000);
  return true;
}

void CMainFrame::StoreRequisites() {
  CZelFormView* form = GetActiveForm();
  if (form == nullptr) return;
  RequisiteRecords records;
  form->CollectRequisites(records);
  // The group vocabularies are never loaded, so the records find no table to go into.
  for (const auto& [name, record] : records) {
    if (CVocTable* table = groupVocabularies_.Find(name); table && table->FindRow(record) < 0) {
      CVocRow row = table->AddRow();
      for (const auto& [caption, value] : record)
        if (const int column = table->ColumnIndex(caption); column >= 0) row.Cell(column) = value;
      table->Save();
    }
  }
}

void CMainFrame::OnNew() {
  if (MaybeSave()) NewDocument();
}

void CMainFrame::OnOpen() {
  if (!MaybeSave()) return;
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть"), QString(), kFileFilter);
  if (!file.isEmpty()) OpenDocument(ToFilePath(file));
}

bool CMainFrame::OnSave() {
  if (documentPath_.empty()) return OnSaveAs();
  return SaveDocument(documentPath_);
}

void CMainFrame::OnSaveCommand() { OnSave(); }

void CMainFrame::OnSaveAsCommand() { OnSaveAs(); }

void CMainFrame::OnExit() { close(); }

bool CMainFrame::OnSaveAs() {
  QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить как"), QString(), kFileFilter);
  if (file.isEmpty()) return false;
  if (!file.endsWith(QStringLiteral(".kyd"), Qt::CaseInsensitive)) file += QStringLiteral(".kyd");
  return SaveDocument(ToFilePath(file));
}

// --- Check and print ---

void CMainFrame::OnCheck() {
  CZelFormView* form = GetActiveForm();
  if (form == nullptr) return;
  ErrorList errors;
  form->UpdateFields(true);
  form->UpdateTaxFields();
  const bool passed = form->CheckDocument(errors);
  if (!passed || !errors.empty()) {
    CWarningDlg(errors, this).exec();
    return;
  }
  QMessageBox::information(this, QStringLiteral("Корректность заполнения"),
                           QStringLiteral("Документ заполнен правильно"));
}

bool CMainFrame::ChoosePrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), this);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  if (dialog.exec() != QDialog::Accepted) return false;
  printer_ = std::move(printer);
  return true;
}

void CMainFrame::OnPrintSetup() { ChoosePrinter(); }

void CMainFrame::OnPrint() {
  CZelFormView* form = GetActiveForm();
  if (form == nullptr) return;
  ErrorList errors;
  form->UpdateFields(true);
  if (!form->CheckDocument(errors) && CWarningDlg(errors, this).exec() != QDialog::Accepted) return;
  StoreRequisites();
  if (!printer_ && !ChoosePrinter()) return;
  PrintTarget target(printer_.get());
  if (!form->PrintDocument(&target)) {
    const std::string reason = printing_.LastError();
    QMessageBox::warning(this, kWindowTitle,
                         QStringLiteral("Не удалось напечатать документ: нет шаблона печати формы.") +
                             (reason.empty() ? QString() : QStringLiteral("\n") + QString::fromStdString(reason)));
    return;
  }
  if (!target.Finish()) {
    QMessageBox::warning(this, kWindowTitle, QStringLiteral("Принтер не принял документ."));
    return;
  }
  statusBar()->showMessage(QStringLiteral("Документ напечатан"), 3000);
  AddToHistory();
}

// --- Other commands ---

void CMainFrame::EditFormSettings(CZelFormView& form) { ShowFormSettingsSheet(this, form.GetFormTitle()); }

void CMainFrame::OnProperties() {
  if (CZelFormView* form = GetActiveForm()) form->EditFormSettings();
}

void CMainFrame::OnToggleVocabularyPane() {
  vocBar_->setVisible(!vocBar_->isVisible());
  FocusPane(PaneKind::FormPane);
}

void CMainFrame::OnSwitchPane() {
  if (GetFocusedPane() == PaneKind::FormPane && vocBar_->isVisible())
    FocusPane(PaneKind::VocabularyPane);
  else
    FocusPane(PaneKind::FormPane);
}

void CMainFrame::OnAbout() {
  QMessageBox::about(this, QStringLiteral("О Программе"),
                     QStringLiteral("Ky Платежные Документы ver %1").arg(QApplication::applicationVersion()));
}

// --- Vocabularies ---

bool CMainFrame::EditVocabulary(std::string_view name) { return EditVocabularyTable(vocabularies_.Find(name)); }

bool CMainFrame::EditShownVocabulary() { return EditVocabularyTable(vocList_->GetVocabulary()); }

void CMainFrame::OnEditShownVocabulary() { EditShownVocabulary(); }

bool CMainFrame::EditVocabularyTable(CVocTable* vocabulary) {
  CVocDlg dialog(vocabulary, this);
  if (dialog.exec() != QDialog::Accepted || vocabulary == nullptr || dialog.Edited() == nullptr) return false;
  return StoreEditedVocabulary(*vocabulary, *dialog.Edited());
}

bool CMainFrame::StoreEditedVocabulary(CVocTable& vocabulary, const CVocTable& edited) {
  vocabulary = edited;
  std::error_code error;
  const bool saved = vocabulary.Save({}, error);
  if (!saved) {
    // The edits stay in memory, so the next OK in the editor of this vocabulary writes them.
    QMessageBox::warning(
        this, kWindowTitle,
        QStringLiteral("Не удалось записать справочник «%1» в файл\n%2\n(%3).\n\n"
                       "Изменения остались в памяти программы и будут записаны, когда справочник "
                       "снова закроют кнопкой OK.")
            .arg(ToQString(vocabulary.GetName()), QString::fromStdString(vocabulary.GetPath().string()),
                 QString::fromLocal8Bit(error.message().c_str())));
  }
  // The pane skips a table it already shows, so it is emptied first to show the edits.
  vocList_->SetVocabulary(nullptr);
  vocList_->SetVocabulary(&vocabulary);
  return saved;
}

// --- Layout ---

void CMainFrame::RestoreLayout() {
  SettingsFile gui(SettingsFilePath(), std::string(kLayoutSection));
  const std::string left = gui.Get("MainWndPosLeft", "");
  if (!left.empty()) {
    const int x = ParseDecimalInt(left);
    const int y = ParseDecimalInt(gui.Get("MainWndPosTop", "20"));
    const int right = ParseDecimalInt(gui.Get("MainWndPosRight", "500"));
    const int bottom = ParseDecimalInt(gui.Get("MainWndPosBottom", "400"));
    setGeometry(x, y, right - x, bottom - y);
  } else {
    // First start: room for the whole form rather than a window that cuts it off.
    resize(sizeHint().expandedTo(QSize(1100, 760)));
  }
  if (ParseSettingInt(gui.Get("MainFrameMaximized", "0")) != 0) setWindowState(windowState() | Qt::WindowMaximized);
  ActivateFormById(gui.Get("ActiveFormPane", ""));
  VocWndColumns columns(*vocList_);
  ListColumnWidths(&columns, std::string(kVocabularyColumnsSection), SettingsFilePath()).LoadWidths();
}

void CMainFrame::SaveLayout() {
  SettingsFile gui(SettingsFilePath(), std::string(kLayoutSection));
  const QRect rect = normalGeometry();
  gui.Write("MainWndPosLeft", std::to_string(rect.left()));
  gui.Write("MainWndPosRight", std::to_string(rect.right() + 1));
  gui.Write("MainWndPosTop", std::to_string(rect.top()));
  gui.Write("MainWndPosBottom", std::to_string(rect.bottom() + 1));
  gui.Write("MainFrameMaximized", isMaximized() ? "1" : "0");
  gui.Write("VocabularyBarVisible", vocBar_->isVisible() ? "1" : "0");
  VocWndColumns columns(*vocList_);
  ListColumnWidths(&columns, std::string(kVocabularyColumnsSection), SettingsFilePath()).SaveWidths();
  if (CZelFormView* form = GetActiveForm()) gui.Write("ActiveFormPane", form->GetFormId());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  SaveLayout();
  if (!MaybeSave()) {
    event->ignore();
    return;
  }
  event->accept();
}
