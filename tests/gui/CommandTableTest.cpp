#include <gtest/gtest.h>

#include "tests/common/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <vector>

#include "tests/gui/AppTestFolders.h"
#include "gui/MainWindow.h"
#include "gui/counterparties/CounterpartyPane.h"
#include "gui/gallery/TemplatePane.h"
#include <QTreeWidget>
#include "gui/vocab/VocabularyPane.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "gui/CommandTable.h"
#include "tests/common/WaitFor.h"
#include "gui/help/HelpViewer.h"
#include "gui/MainWindowCommands.h"
#include "tests/common/ModalDialogs.h"
#include "core/Settings.h"
#include "core/SupportLibrary.h"
#include "tests/common/TempFolder.h"

namespace {


// The window on a temporary home and profile, with the build's vocabularies, on the
// payment order; nothing reaches a printer or a file dialog.
class CommandTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->Document().SetFileChooser([](QWidget*, bool) { return QString(); });
    frame_->SetPrinterChooser([](QPrinter&, QWidget*, bool&) { return false; });
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    ASSERT_TRUE(frame_->ActivateFormById("0401060"));
    form_ = frame_->GetActiveForm();
  }

  void TearDown() override {
    EndContextHelp();
    CloseHelp();
  }

  static void CloseHelp() {
    if (QWidget* help = BuiltInHelpWindow()) help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QAction* Action(int id) { return frame_->Commands().Action(id); }
  QWidget* Control(int id) { return form_->Control(id); }
  QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(Control(id)); }

  void Focus(QWidget* widget) {
    // The offscreen platform does not give the window back its activation after a dialog.
    if (!frame_->isActiveWindow()) {
      frame_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    }
    widget->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor([widget] { return widget->hasFocus(); })) << widget->metaObject()->className();
  }

  // Presses a key where the focus is, as a user does.
  void Press(QKeyCombination key) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame_.get();
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
  }

  // The status field "Статус" has a vocabulary, so the pane shows its lines.
  void FocusFieldWithVocabulary() {
    Focus(Control(1025));
    ASSERT_NE(frame_->VocabularyList()->GetVocabulary(), nullptr);
    ASSERT_GT(frame_->VocabularyList()->topLevelItemCount(), 0);
  }

  AppTestFolders folders_;
  const TemporaryFolder& folder_ = folders_.folder;
  std::unique_ptr<MainWindow> frame_;
  FormView* form_ = nullptr;
};

// A menu or toolbar as the ids of its items, "-" for a separator, a submenu in brackets.
QString Layout(const QList<QAction*>& actions) {
  QStringList items;
  for (QAction* action : actions) {
    if (action->isSeparator())
      items << QStringLiteral("-");
    else if (action->menu())
      items << action->text() + QLatin1Char('[') + Layout(action->menu()->actions()) + QLatin1Char(']');
    else
      items << action->objectName();
  }
  return items.join(QLatin1Char(' '));
}

TEST_F(CommandTableTest, TheMenusAndTheToolBarHoldTheCommandsInTheirOrder) {
  const QStringList menus = {
      "&Файл: 57600 32841 57601 57603 57604 32831 - 57607 57609 57606 - 32860 - 32870 32871 32890 32891 - 57616 - 57665",
      "&Правка: 57643 - 57635 57634 57637",
      "&Вид: 59392 59393 32773 32861 32840 - 32880 32881 32882",
      "&Сервис: 32804 32830 - 32842 32843 - 32885",
      "&Настройка: Спр&авочники[32814 32815 32821 32822 32823] 32892 32782",
      "&Окно: &Перейти к панели[32805 32806 32807] 32812 32786 32785",
      "Сп&равка: 57667 - 57664",
  };
  QStringList built;
  for (QAction* top : frame_->menuBar()->actions())
    built << top->text() + QStringLiteral(": ") + Layout(top->menu()->actions());
  EXPECT_EQ(built, menus);

  QToolBar* bar = frame_->findChild<QToolBar*>(QStringLiteral("MainToolBar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Layout(bar->actions()),
            "57600 57601 57603 - 57635 57634 57637 - 57607 - 32830 32891 - 32782 - 32773 - 32786 32785 - 32802 - 57669 57664");
  EXPECT_EQ(bar->iconSize(), QSize(16, 16));
  EXPECT_TRUE(bar->isMovable());
  EXPECT_TRUE(bar->isFloatable());
  EXPECT_EQ(frame_->toolBarArea(bar), Qt::TopToolBarArea);
  for (QAction* action : bar->actions()) {
    if (action->isSeparator()) continue;
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    ASSERT_NE(button, nullptr) << qPrintable(action->objectName());
    EXPECT_TRUE(button->autoRaise()) << "flat button " << qPrintable(action->objectName());
    EXPECT_FALSE(button->toolTip().isEmpty()) << qPrintable(action->objectName());
  }
}

struct CommandCase {
  int id;
  const char* text;
  const char* keys;  // as QKeySequence lists them
  const char* statusTip;
  const char* toolTip;  // nullptr: not checked (no toolbar button shows it)
  const char* icon;
  bool enabled;
  bool checkable;
};

// clang-format off
const CommandCase kCommands[] = {
  {57600, "&Создать\tCtrl+N", "Ctrl+N", "Создание нового документа", "Создать", "document-new", true, false},
  {32841, "Создать по о&бразцу\tCtrl+D", "Ctrl+D", "Новый документ по образцу строки журнала или открытого документа", nullptr, nullptr, true, false},
  {57601, "&Открыть...\tCtrl+O", "Ctrl+O", "Открытие существующего документа", "Открыть", "document-open", true, false},
  {57603, "Со&хранить\tCtrl+S", "Ctrl+S", "Сохранение текущего документа", "Сохранить", "document-save", true, false},
  {57604, "Сохранить &как...", "", "Сохранение текущего документа под новым именем", nullptr, nullptr, true, false},
  {57607, "&Печать...\tCtrl+P", "Ctrl+P", "Печать текущего документа", "Печать", "document-print", true, false},
  {57609, "Пред&варительный просмотр\tCtrl+Shift+P", "Ctrl+Shift+P", "Просмотр документа в том виде, в каком он будет напечатан", nullptr, nullptr, true, false},
  {57606, "&Настройка печати...", "", "Выбор принтера и параметров печати", nullptr, nullptr, true, false},
  {32860, "&Загрузить справочник банков...", "",
   "Загрузить справочник БИК Банка России (ED807: *.xml, *.zip) или таблицу dBase", nullptr, nullptr, true, false},
  {32870, "Вы&грузить в банк...", "", "Проверить документ и выгрузить его в файл для банк-клиента (1CClientBankExchange)", "Выгрузить в банк", nullptr, true, false},
  {32871, "Загрузить &из банка...", "", "Загрузить платежные документы из файла банк-клиента (1CClientBankExchange)", "Загрузить из банка", nullptr, true, false},
  {32890, "Загрузить выписк&у...", "", "Загрузить выписку банка: проверить остатки и отметить исполненные поручения в журнале", "Загрузить выписку", nullptr, true, false},
  {32891, "Оплатить по &QR-коду...", "", "Новое платежное поручение по QR-коду оплаты картинки или PDF-файла", "Оплатить по QR-коду", "qr-payment", true, false},
  {57616, "Последние документы", "", "Открытие этого документа", nullptr, nullptr, false, false},
  {57665, "В&ыход\tCtrl+E", "Ctrl+E", "Выход из программы с предложением сохранить документ", nullptr, nullptr, true, false},
  {57643, "&Отмена\tCtrl+U", "Ctrl+U; Alt+Backspace", "Отмена последнего действия", nullptr, nullptr, true, false},
  {57635, "&Вырезать\tCtrl+X", "Ctrl+X; Shift+Del", "Удаление выделенного с переносом в буфер обмена", "Вырезать", "edit-cut", true, false},
  {57634, "&Копировать\tCtrl+C", "Ctrl+C; Ctrl+Ins", "Копирование выделенного в буфер обмена", "Копировать", "edit-copy", true, false},
  {57637, "Вст&авить\tCtrl+V", "Ctrl+V; Shift+Ins", "Вставка содержимого буфера обмена", "Вставить", "edit-paste", true, false},
  {59392, "&Панель инструментов", "", "Показ или скрытие панели инструментов", nullptr, nullptr, true, true},
  {59393, "&Строка состояния", "", "Показ или скрытие строки состояния", nullptr, nullptr, true, true},
  {32773, "Панель Спр&авочник\tCtrl+Q", "Ctrl+Q", "Показ или скрытие панели справочников", "Справочник", "accessories-dictionary", true, true},
  {32861, "Панель &Банки\tCtrl+B", "Ctrl+B", "Поиск банка по БИК, названию или городу; Enter вставляет БИК в поле БИК",
   nullptr, nullptr, true, false},
  {32840, "&Журнал\tCtrl+J", "Ctrl+J", "Журнал документов: поиск, отбор и итоги", nullptr, nullptr, true, false},
  {kZoomIn, "&Крупнее\tCtrl+=", "Ctrl+=; Ctrl++", "Увеличение формы документа", nullptr, nullptr, true, false},
  {kZoomOut, "&Мельче\tCtrl+-", "Ctrl+-", "Уменьшение формы документа", nullptr, nullptr, true, false},
  {kZoomReset, "&Обычный масштаб\tCtrl+0", "Ctrl+0", "Форма документа в наибольшем масштабе, в котором она видна целиком", nullptr, nullptr, true, false},
  {32804, "&Проверка документа\tCtrl+L", "Ctrl+L", "Проверка правильности заполнения документа", nullptr, nullptr, true, false},
  {32831, "Сохранить как &шаблон...", "", "Сохранить документ в галерее шаблонов", nullptr, nullptr, true, false},
  {32830, "&Единый налоговый платёж\tCtrl+Shift+E", "Ctrl+Shift+E", "Новое платёжное поручение на единый налоговый платёж",
   "Единый налоговый платёж", "tax-payment", true, false},
  {32842, "&Отчёт по платежам...\tCtrl+Shift+R", "Ctrl+Shift+R", "Суммы платежей за период по месяцам и получателям", nullptr, nullptr, true, false},
  {32843, "Пе&рестроить журнал", "", "Построить журнал документов заново по документам и журналу действий", nullptr, nullptr, true, false},
  {kPaymentQr, "&QR-код для оплаты...", "", "QR-код с реквизитами получателя, суммой и назначением платежа", nullptr, nullptr, true, false},
  {32814, "&КБК", "", "Редактирование справочника КБК", nullptr, nullptr, true, false},
  {32815, "&ОКТМО", "", "Редактирование справочника ОКТМО", nullptr, nullptr, true, false},
  {32821, "&Статус", "", "Редактирование справочника статусов", nullptr, nullptr, true, false},
  {32822, "Основание &нал. платежа", "", "Редактирование справочника оснований налогового платежа", nullptr, nullptr, true, false},
  {32823, "&Тип налогового платежа", "", "Редактирование справочника типов налогового платежа", nullptr, nullptr, true, false},
  {kOwnOrganisationCommand, "&Ваша организация...", "", "Реквизиты вашей организации, плательщика новых платежных поручений",
   "Ваша организация", nullptr, true, false},
  {32782, "&Свойства", "", "Настройка формы", "Свойства", "document-properties", true, false},
  {32805, "&Справочник\tAlt+Q", "Alt+Q", "Переход из формы в панель справочников и обратно", nullptr, nullptr, true, false},
  {32806, "&Группы\tAlt+A", "Alt+A", "Переход к панели контрагентов (групп)", nullptr, nullptr, true, false},
  {32807, "Г&алерея\tAlt+Z", "Alt+Z", "Переход к галерее шаблонов", nullptr, nullptr, true, false},
  {32812, "&Основное окно", "", "Переход к форме документа", nullptr, nullptr, true, false},
  {32786, "Пр&едыдущее окно\tAlt+Shift+W", "Alt+Shift+W", "Переход к предыдущей панели", "Предыдущее окно", "go-previous", true, false},
  {32785, "С&ледующее окно\tAlt+W", "Alt+W", "Переход к следующей панели", "Следующее окно", "go-next", true, false},
  // Enabled once the pane shows a vocabulary (below).
  {32802, "Редактирование словарей", "", "Редактирование справочника, показанного в панели", "Редактирование словарей", "accessories-text-editor", false, false},
  {57667, "&Вызов справки", "", "Содержание справки", nullptr, nullptr, true, false},
  {57670, nullptr, "F1", "Справка по текущему действию или команде", nullptr, nullptr, true, false},
  {57669, nullptr, "Shift+F1", "Справка по кнопке, меню или окну, на которых будет сделан щелчок", "Справка по элементу", "help-contents", true, false},
  {57664, "&О программе", "", "Название программы, номер версии и авторские права", "О программе", "help-about", true, false},
  {57680, nullptr, "F6", "Переход к следующей области окна", nullptr, nullptr, true, false},
  {57681, nullptr, "Shift+F6", "Переход к предыдущей области окна", nullptr, nullptr, true, false},
};
// clang-format on

TEST_F(CommandTableTest, EveryCommandHasItsTextKeysPromptIconAndState) {
  ASSERT_EQ(CommandRows().size(), std::size(kCommands)) << "one row per command";
  for (const CommandCase& expected : kCommands) {
    SCOPED_TRACE(expected.id);
    QAction* action = Action(expected.id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->objectName(), QString::number(expected.id));
    if (expected.text) {
      // The menu shows the name and, in its own column, the first shortcut: the text after
      // the tab. The action's text is the name alone, without the key.
      const QString shown = QString::fromUtf8(expected.text);
      EXPECT_EQ(action->text(), shown.section(QLatin1Char('\t'), 0, 0));
      EXPECT_FALSE(action->text().contains(QLatin1Char('\t')));
      if (shown.contains(QLatin1Char('\t')))
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), shown.section(QLatin1Char('\t'), 1));
    }
    EXPECT_EQ(QKeySequence::listToString(action->shortcuts(), QKeySequence::PortableText),
              QString::fromUtf8(expected.keys));
    EXPECT_EQ(action->statusTip(), QString::fromUtf8(expected.statusTip));
    if (expected.toolTip) EXPECT_EQ(action->toolTip(), QString::fromUtf8(expected.toolTip));
    const CommandRow* row = FindCommand(expected.id);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->icon ? row->icon : "", expected.icon ? expected.icon : "");
    EXPECT_EQ(action->isEnabled(), expected.enabled);
    EXPECT_EQ(action->isCheckable(), expected.checkable);
    if (expected.checkable) EXPECT_TRUE(action->isChecked()) << "toolbar, status bar and pane are shown";
  }
  FocusFieldWithVocabulary();
  EXPECT_TRUE(Action(32802)->isEnabled()) << "the pane shows a vocabulary";
}

// Every key of the table, pressed where the user types, reaches its command and no other:
// no edit keeps it for itself and no two commands share it.
TEST_F(CommandTableTest, EveryKeyReachesItsCommandFromAnEditATextBoxAndTheList) {
  std::vector<int> triggered;
  for (const CommandRow& row : CommandRows())
    QObject::connect(Action(row.id), &QAction::triggered, frame_.get(), [&triggered, id = row.id] { triggered.push_back(id); });
  // Whatever a command opens is closed at once (Cancel at a save prompt).
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  closer.start(5);

  FocusFieldWithVocabulary();
  QWidget* const targets[] = {Control(1000), Control(1012), frame_->VocabularyList()};
  ASSERT_NE(qobject_cast<QLineEdit*>(targets[0]), nullptr);
  ASSERT_NE(qobject_cast<QPlainTextEdit*>(targets[1]), nullptr);
  for (QWidget* target : targets) {
    // Context help waits for a click, so it goes last.
    std::vector<const CommandRow*> rows;
    for (const CommandRow& row : CommandRows())
      if (row.id != 57669) rows.push_back(&row);
    rows.push_back(FindCommand(57669));
    for (const CommandRow* row : rows) {
      for (const QKeySequence& key : Action(row->id)->shortcuts()) {
        SCOPED_TRACE(qPrintable(key.toString() + QStringLiteral(" in ") + target->metaObject()->className()));
        frame_->ShowDockingPane(frame_->VocabularyBar(), true);
        frame_->Document().SetModifiedFlag(true);  // so Exit stops at the save prompt
        if (target == frame_->VocabularyList()) FocusFieldWithVocabulary();
        Focus(target);
        triggered.clear();
        Press(key[0]);
        EXPECT_EQ(triggered, std::vector<int>{row->id});
        EndContextHelp();
        EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
      }
    }
    ASSERT_TRUE(frame_->isVisible());
  }
}

TEST_F(CommandTableTest, ClipboardKeysActOnTheFocusedEditAndNotOnTheList) {
  QLineEdit* number = Edit(1000);  // digits only
  ASSERT_NE(number, nullptr);
  Focus(number);
  number->setText(QStringLiteral("12345"));
  number->setSelection(1, 3);
  Press(Qt::CTRL | Qt::Key_C);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("234"));
  number->setSelection(0, 2);
  Press(Qt::SHIFT | Qt::Key_Delete);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12"));
  EXPECT_EQ(number->text(), QStringLiteral("345"));
  number->setCursorPosition(3);
  Press(Qt::CTRL | Qt::Key_V);
  EXPECT_EQ(number->text(), QStringLiteral("34512"));

  // Pasting goes through the edit's own rules: letters stay out of a digits-only field.
  QApplication::clipboard()->setText(QStringLiteral("9a"));
  Press(Qt::SHIFT | Qt::Key_Insert);
  EXPECT_EQ(number->text(), QStringLiteral("34512"));

  // An empty clipboard pastes nothing into a multi-line field.
  auto* name = qobject_cast<QPlainTextEdit*>(Control(1012));
  ASSERT_NE(name, nullptr);
  Focus(name);
  name->setPlainText(QStringLiteral("ООО"));
  QApplication::clipboard()->clear();
  Press(Qt::CTRL | Qt::Key_V);
  EXPECT_EQ(name->toPlainText(), QStringLiteral("ООО"));
  // So does the middle button with nothing selected anywhere (X11's selection).
  QApplication::clipboard()->clear(QClipboard::Selection);
  QTest::mouseClick(name->viewport(), Qt::MiddleButton);
  EXPECT_EQ(name->toPlainText(), QStringLiteral("ООО"));

  // The list does not act on the clipboard keys, though it would copy its current line.
  FocusFieldWithVocabulary();
  VocabularyPane* list = frame_->VocabularyList();
  ASSERT_TRUE(frame_->FocusPane(PaneKind::VocabularyPane));
  list->setCurrentItem(list->topLevelItem(0));
  QApplication::clipboard()->setText(QStringLiteral("до"));
  Press(Qt::CTRL | Qt::Key_C);
  Press(Qt::CTRL | Qt::Key_Insert);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("до"));
  EXPECT_TRUE(list->hasFocus());
}

TEST_F(CommandTableTest, UndoKeysUndoTheLastTypingInAnEdit) {
  const QKeyCombination keys[] = {Qt::CTRL | Qt::Key_U, Qt::ALT | Qt::Key_Backspace};
  QLineEdit* bik = Edit(1015);
  ASSERT_NE(bik, nullptr);
  auto* name = qobject_cast<QPlainTextEdit*>(Control(1012));
  ASSERT_NE(name, nullptr);
  for (const QKeyCombination key : keys) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    Focus(bik);
    bik->setText(QStringLiteral("0445"));
    bik->end(false);
    QTest::keyClicks(bik, "25");
    ASSERT_EQ(bik->text(), QStringLiteral("044525"));
    Press(key);
    EXPECT_EQ(bik->text(), QStringLiteral("0445")) << "the typing is undone, not the line deleted";

    Focus(name);
    name->setPlainText(QStringLiteral("ООО"));
    name->moveCursor(QTextCursor::End);
    QTest::keyClicks(name, " Ivanov");
    Press(key);
    EXPECT_EQ(name->toPlainText(), QStringLiteral("ООО"));
  }
}

TEST_F(CommandTableTest, CtrlQHidesThePaneIntoTheFormAndShowsItAgainInItsPlace) {
  QDockWidget* pane = frame_->VocabularyBar();
  FocusFieldWithVocabulary();
  ASSERT_TRUE(frame_->FocusPane(PaneKind::VocabularyPane));
  const QRect place = pane->geometry();
  Press(Qt::CTRL | Qt::Key_Q);
  EXPECT_TRUE(pane->isHidden());
  EXPECT_FALSE(Action(32773)->isChecked());
  EXPECT_EQ(frame_->GetFocusedPane(), PaneKind::FormPane);
  EXPECT_TRUE(Control(1025)->hasFocus()) << "back to the field last used";
  Press(Qt::CTRL | Qt::Key_Q);
  EXPECT_FALSE(pane->isHidden());
  EXPECT_TRUE(Action(32773)->isChecked());
  EXPECT_EQ(frame_->dockWidgetArea(pane), Qt::LeftDockWidgetArea);
  EXPECT_TRUE(WaitFor([&] { return pane->geometry() == place; })) << "the same place and size";
  EXPECT_EQ(frame_->GetFocusedPane(), PaneKind::FormPane);
}

TEST_F(CommandTableTest, AltWGoesBetweenFormAndListOnlyWhileTheListIsShown) {
  FocusFieldWithVocabulary();
  VocabularyPane* list = frame_->VocabularyList();
  list->clearSelection();
  const QKeyCombination keys[] = {Qt::ALT | Qt::Key_W, Qt::ALT | Qt::SHIFT | Qt::Key_W, Qt::ALT | Qt::Key_Q};
  for (const QKeyCombination key : keys) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    Press(key);
    EXPECT_EQ(frame_->GetFocusedPane(), PaneKind::VocabularyPane);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front(), list->topLevelItem(0)) << "the first line when none was selected";
    Press(key);
    EXPECT_EQ(frame_->GetFocusedPane(), PaneKind::FormPane);
    EXPECT_TRUE(Control(1025)->hasFocus());
  }

  frame_->ToggleVocabularyPane();
  ASSERT_TRUE(frame_->VocabularyBar()->isHidden());
  for (const QKeyCombination key : keys) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    Press(key);
    EXPECT_EQ(frame_->GetFocusedPane(), PaneKind::FormPane);
    EXPECT_TRUE(Control(1025)->hasFocus());
  }

  // "Основное окно" brings the focus back from the list.
  frame_->ToggleVocabularyPane();
  ASSERT_TRUE(frame_->FocusPane(PaneKind::VocabularyPane));
  Action(32812)->trigger();
  EXPECT_EQ(frame_->GetFocusedPane(), PaneKind::FormPane);
}

TEST_F(CommandTableTest, AltAOpensTheCounterpartiesOnTheirSearchLine) {
  Focus(Edit(1000));
  Press(Qt::ALT | Qt::Key_A);
  CounterpartyPane* pane = frame_->Counterparties();
  EXPECT_TRUE(WaitFor([pane] { return pane->isVisible(); }));
  EXPECT_TRUE(WaitFor([pane] { return pane->SearchLine()->hasFocus(); }));
  // Escape goes back to the form.
  QTest::keyClick(pane->SearchLine(), Qt::Key_Escape);
  EXPECT_TRUE(WaitFor([this] { return frame_->GetFocusedPane() == PaneKind::FormPane; }));
}

TEST_F(CommandTableTest, AltZOpensTheTemplatesWhereEnterMakesANewDocumentFromOne) {
  frame_->Templates()->SetNamer([](QWidget*, const QStringList& rubrics, QString& rubric, QString& name) {
    EXPECT_TRUE(rubrics.contains(QStringLiteral("Налоги")));
    rubric = QStringLiteral("Аренда");
    name = QStringLiteral("Офис");
    return true;
  });
  ASSERT_TRUE(frame_->ActivateFormById("0401060"));
  Edit(1006)->setText(QStringLiteral("7705031674"));
  Edit(1000)->setText(QStringLiteral("77"));
  Action(32831)->trigger();  // «Сохранить как шаблон...»

  Press(Qt::ALT | Qt::Key_Z);
  TemplatePane* pane = frame_->Templates();
  ASSERT_TRUE(WaitFor([pane] { return pane->isVisible() && pane->Tree()->hasFocus(); }));
  const auto found = pane->Tree()->findItems(QStringLiteral("Офис"), Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0]->parent()->text(0), QStringLiteral("Аренда"));
  EXPECT_FALSE(pane->Tree()->findItems(QStringLiteral("НДФЛ по патенту"), Qt::MatchRecursive).isEmpty())
      << "the shipped tax templates";
  frame_->Document().SetModifiedFlag(false);
  pane->Tree()->setCurrentItem(found[0]);
  QTest::keyClick(pane->Tree(), Qt::Key_Return);
  // A new document: the template's recipient, a number and date of its own.
  EXPECT_EQ(Edit(1006)->text(), QStringLiteral("7705031674"));
  EXPECT_NE(Edit(1000)->text(), QStringLiteral("77"));
  EXPECT_TRUE(frame_->Document().GetPathName().empty());
  frame_->Document().SetModifiedFlag(false);
}

TEST_F(CommandTableTest, KeysOfPanesThatDoNotExistChangeNothing) {
  QLineEdit* number = Edit(1000);
  Focus(number);
  number->setText(QStringLiteral("17"));
  const QKeyCombination keys[] = {QKeyCombination(Qt::Key_F6), Qt::SHIFT | Qt::Key_F6};
  for (const QKeyCombination key : keys) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    Press(key);
    EXPECT_TRUE(number->hasFocus());
    EXPECT_EQ(number->text(), QStringLiteral("17"));
    EXPECT_FALSE(frame_->VocabularyBar()->isHidden());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  EXPECT_TRUE(number->hasFocus());
}

TEST_F(CommandTableTest, ToolBarAndStatusBarTogglesFollowWhatIsShown) {
  QToolBar* bar = frame_->Commands().ToolBar();
  for (int id : {59392, 59393}) {
    SCOPED_TRACE(id);
    QWidget* shown = id == 59392 ? static_cast<QWidget*>(bar) : frame_->statusBar();
    Action(id)->trigger();
    EXPECT_TRUE(shown->isHidden());
    EXPECT_FALSE(Action(id)->isChecked());
    Action(id)->trigger();
    EXPECT_FALSE(shown->isHidden());
    EXPECT_TRUE(Action(id)->isChecked());
  }
  // Closed from the window's own context menu, the toolbar takes its check mark along;
  // the keys still work without it.
  bar->toggleViewAction()->trigger();
  EXPECT_FALSE(Action(59392)->isChecked());
  Focus(Control(1000));
  Press(Qt::CTRL | Qt::Key_Q);
  EXPECT_TRUE(frame_->VocabularyBar()->isHidden());
}

TEST_F(CommandTableTest, TheStatusBarShowsTheIdlePromptAndTheCommandsPrompts) {
  QStatusBar* status = frame_->statusBar();
  EXPECT_EQ(status->currentMessage(), QStringLiteral("Для получения справки нажмите F1"));
  frame_->ShowStatusMessage(QStringLiteral("Сообщение"));
  EXPECT_EQ(status->currentMessage(), QStringLiteral("Сообщение"));
  status->clearMessage();
  EXPECT_EQ(status->currentMessage(), QStringLiteral("Для получения справки нажмите F1"));

  // The pointer resting on a button, then leaving it (the offscreen platform moves no
  // pointer into a window, so the button is told directly).
  QWidget* print = frame_->Commands().ToolBar()->widgetForAction(Action(57607));
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), print->mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(print, &enter);
  EXPECT_EQ(status->currentMessage(), QStringLiteral("Печать текущего документа"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(print, &leave);
  EXPECT_EQ(status->currentMessage(), QStringLiteral("Для получения справки нажмите F1"));

  // And on a menu item.
  QMenu* file = frame_->menuBar()->actions().front()->menu();
  frame_->menuBar()->setActiveAction(file->menuAction());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  QTest::keyClick(file, Qt::Key_Down);
  EXPECT_EQ(file->activeAction(), Action(57600));
  EXPECT_EQ(status->currentMessage().toStdString(), "Создание нового документа");
  file->close();
  EXPECT_TRUE(WaitFor([&] { return status->currentMessage() == QStringLiteral("Для получения справки нажмите F1"); }))
      << qPrintable(status->currentMessage());
}

TEST_F(CommandTableTest, ExitClosesTheWindowThroughTheSavePrompt) {
  Focus(Control(1000));
  frame_->Document().SetModifiedFlag(true);
  QString question;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    question = box->text();
    box->button(QMessageBox::Cancel)->click();
  });
  Press(Qt::CTRL | Qt::Key_E);
  EXPECT_TRUE(question.startsWith(QStringLiteral("Сохранить изменения"))) << qPrintable(question);
  EXPECT_TRUE(frame_->isVisible());

  frame_->Document().SetModifiedFlag(false);
  Focus(Control(1000));
  Press(Qt::CTRL | Qt::Key_E);
  EXPECT_FALSE(frame_->isVisible());
}

TEST_F(CommandTableTest, HelpKeysAndItemsOpenTheBuiltInHelpAndAboutShowsItsDialog) {
  Focus(Control(1000));
  Press(QKeyCombination(Qt::Key_F1));
  EXPECT_NE(BuiltInHelpWindow(), nullptr) << "F1";
  CloseHelp();
  Action(57667)->trigger();
  EXPECT_NE(BuiltInHelpWindow(), nullptr) << "Справка → Вызов справки";
  CloseHelp();

  Press(Qt::SHIFT | Qt::Key_F1);
  EXPECT_TRUE(InContextHelp());
  EXPECT_EQ(frame_->statusBar()->currentMessage(), QStringLiteral("Выберите элемент, по которому нужна справка"));
  EndContextHelp();

  QString caption;
  OnNextModal<QDialog>([&](QDialog* dialog) {
    caption = dialog->windowTitle();
    dialog->accept();
  });
  Action(57664)->trigger();
  EXPECT_EQ(caption, QStringLiteral("О Программе"));
}

TEST_F(CommandTableTest, PropertiesOpensTheActiveFormsSettings) {
  QString caption;
  OnNextModal<QDialog>([&](QDialog* dialog) {
    caption = dialog->windowTitle();
    dialog->reject();
  });
  Action(32782)->trigger();
  EXPECT_EQ(caption, QStringLiteral("Настройки Формы - Платежное поручение"));
}

}  // namespace
