#include "CommandTable.h"

#include <algorithm>

namespace {

constexpr const char* kFile = "Файл";
constexpr const char* kEdit = "Правка";
constexpr const char* kView = "Вид";
constexpr const char* kService = "Сервис";
constexpr const char* kSettings = "Настройка";
constexpr const char* kVocabularies = "Справочники";
constexpr const char* kWindow = "Окно";
constexpr const char* kGoToPane = "Перейти к панели";
constexpr const char* kHelp = "Справка";

// clang-format off
constexpr CommandRow kRows[] = {
  {57600, kFile, nullptr, "Создать\tCtrl+N", {"Ctrl+N"}, true,
   "Create a new document\nNew", "document-new"},
  {kCreateFromSampleCommand, kFile, nullptr, "Создать по образцу\tCtrl+D", {"Ctrl+D"}, false,
   "Новый документ по образцу строки журнала или открытого документа\nСоздать по образцу", nullptr},
  {57601, kFile, nullptr, "Открыть...\tCtrl+O", {"Ctrl+O"}, true,
   "Open an existing document\nOpen", "document-open"},
  {57603, kFile, nullptr, "Сохранить\tCtrl+S", {"Ctrl+S"}, true,
   "Save the active document\nSave", "document-save"},
  {57604, kFile, nullptr, "Сохранить как...", {}, false,
   "Save the active document with a new name\nSave As", nullptr},
  {32831, kFile, nullptr, "Сохранить как шаблон...", {}, false,
   "Сохранить документ в галерее шаблонов\nСохранить как шаблон", nullptr},
  {57607, kFile, nullptr, "Печать...\tCtrl+P", {"Ctrl+P"}, true,
   "Print the active document\nPrint", "document-print"},
  {57609, kFile, nullptr, "Предварительный просмотр", {}, false,
   "Display full pages\nPrint Preview", nullptr, CommandState::Disabled},
  {57606, kFile, nullptr, "Настройка печати...", {}, false,
   "Change the printer and printing options\nPrint Setup", nullptr},
  {32860, kFile, nullptr, "Загрузить справочник банков...", {}, false,
   "Загрузить справочник БИК Банка России (ED807: *.xml, *.zip) или таблицу dBase\nЗагрузить справочник банков",
   nullptr},
  {kExportToBankCommand, kFile, nullptr, "Выгрузить в банк...", {}, false,
   "Проверить документ и выгрузить его в файл для банк-клиента (1CClientBankExchange)\nВыгрузить в банк", nullptr},
  {kImportFromBankCommand, kFile, nullptr, "Загрузить из банка...", {}, false,
   "Загрузить платежные документы из файла банк-клиента (1CClientBankExchange)\nЗагрузить из банка", nullptr},
  {kRecentFilePlaceholder, kFile, nullptr, "Recent File", {}, false,
   "Open this document", nullptr, CommandState::Disabled},
  // The item promises Ctrl+E, so the key is bound too.
  {57665, kFile, nullptr, "Выход\tCtrl+E", {"Ctrl+E"}, false,
   "Quit the application; prompts to save documents\nExit", nullptr},
  {57643, kEdit, nullptr, "Отмена\tCtrl+U", {"Ctrl+U", "Alt+Backspace"}, false,
   "Undo the last action\nUndo", nullptr},
  {57635, kEdit, nullptr, "Вырезать\tCtrl+X", {"Ctrl+X", "Shift+Del"}, true,
   "Cut the selection and put it on the Clipboard\nCut", "edit-cut"},
  {57634, kEdit, nullptr, "Копировать\tCtrl+C", {"Ctrl+C", "Ctrl+Ins"}, true,
   "Copy the selection and put it on the Clipboard\nCopy", "edit-copy"},
  {57637, kEdit, nullptr, "Вставить\tCtrl+V", {"Ctrl+V", "Shift+Ins"}, true,
   "Insert Clipboard contents\nPaste", "edit-paste"},
  {59392, kView, nullptr, "Панель инструментов", {}, false,
   "Show or hide the toolbar\nToggle ToolBar", nullptr, CommandState::Checkable},
  {59393, kView, nullptr, "Строка состояния", {}, false,
   "Show or hide the status bar\nToggle StatusBar", nullptr, CommandState::Checkable},
  {32773, kView, nullptr, "Панель Справочник\tCtrl+Q", {"Ctrl+Q"}, true,
   "Справочник\nСправочник", "accessories-dictionary", CommandState::Checkable},
  {32861, kView, nullptr, "Панель Банки\tCtrl+B", {"Ctrl+B"}, false,
   "Поиск банка по БИК, названию или городу; Enter вставляет БИК в поле БИК\nБанки", nullptr},
  {kJournalPaneCommand, kView, nullptr, "Журнал\tCtrl+J", {"Ctrl+J"}, false,
   "Журнал документов: поиск, отбор и итоги\nЖурнал", nullptr},
  {32804, kService, nullptr, "Проверка документа\tCtrl+L", {"Ctrl+L"}, false,
   "Проверка правильности заполнения документа\nПроверка документа", nullptr},
  {32830, kService, nullptr, "Единый налоговый платёж\tCtrl+Shift+E", {"Ctrl+Shift+E"}, true,
   "Новое платёжное поручение на единый налоговый платёж\nЕдиный налоговый платёж", "tax-payment"},
  {kPaymentReportCommand, kService, nullptr, "Отчёт по платежам...\tCtrl+Shift+R", {"Ctrl+Shift+R"}, false,
   "Суммы платежей за период по месяцам и получателям\nОтчёт по платежам", nullptr},
  {kRebuildJournalCommand, kService, nullptr, "Перестроить журнал", {}, false,
   "Построить журнал документов заново по документам и журналу действий\nПерестроить журнал", nullptr},
  {32814, kSettings, kVocabularies, "КБК", {}, false, nullptr, nullptr},
  {32815, kSettings, kVocabularies, "ОКТМО", {}, false, nullptr, nullptr},
  {32821, kSettings, kVocabularies, "Статус", {}, false, nullptr, nullptr},
  {32822, kSettings, kVocabularies, "Основание нал. платежа", {}, false, nullptr, nullptr},
  {32823, kSettings, kVocabularies, "Тип налогового платежа", {}, false, nullptr, nullptr},
  {32782, kSettings, nullptr, "Свойства", {}, true, "Настройка Формы", "document-properties"},
  {32805, kWindow, kGoToPane, "Справочник\tAlt+Q", {"Alt+Q"}, false, nullptr, nullptr},
  // These two panes do not exist; their keys are bound so that they do what the items do.
  {32806, kWindow, kGoToPane, "Группы\tAlt+A", {"Alt+A"}, false, nullptr, nullptr},
  {32807, kWindow, kGoToPane, "Галерея\tAlt+Z", {"Alt+Z"}, false, nullptr, nullptr},
  {32812, kWindow, nullptr, "Основное окно", {}, false, nullptr, nullptr},
  {32786, kWindow, nullptr, "Предыдущее окно\tAlt+Shift+W", {"Alt+Shift+W"}, true,
   "Previous focus\nPrevious focus", "go-previous"},
  {32785, kWindow, nullptr, "Следующее окно\tAlt+W", {"Alt+W"}, true,
   "Next focus\nNext focus", "go-next"},
  {32802, nullptr, nullptr, "Редактирование словарей", {}, true,
   "Редактирование словарей\nРедактирование словарей", "accessories-text-editor"},
  {57667, kHelp, nullptr, "Вызов справки", {}, false,
   "List Help topics\nHelp Topics", nullptr},
  {57670, nullptr, nullptr, "Справка", {"F1"}, false,
   "Display help for current task or command\nHelp", nullptr},
  {57669, nullptr, nullptr, "Справка по элементу", {"Shift+F1"}, true,
   "Display help for clicked on buttons, menus and windows\nHelp", "help-contents"},
  {57664, kHelp, nullptr, "О программе", {}, true,
   "Display program information, version number and copyright\nAbout", "help-about"},
  {57680, nullptr, nullptr, "Следующая область", {"F6"}, false,
   "Switch to the next window pane\nNext Pane", nullptr},
  {57681, nullptr, nullptr, "Предыдущая область", {"Shift+F6"}, false,
   "Switch back to the previous window pane\nPrevious Pane", nullptr},
};

constexpr int kMenuOrder[] = {
  57600, kCreateFromSampleCommand, 57601, 57603, 57604, 32831, kSeparator, 57607, 57609, 57606, kSeparator, 32860, kSeparator, kExportToBankCommand, kImportFromBankCommand, kSeparator,
  kRecentFilePlaceholder, kSeparator, 57665,
  57643, kSeparator, 57635, 57634, 57637,
  59392, 59393, 32773, 32861, kJournalPaneCommand,
  32804, 32830, kSeparator, kPaymentReportCommand, kRebuildJournalCommand,
  32814, 32815, 32821, 32822, 32823, 32782,
  32805, 32806, 32807, 32812, 32786, 32785,
  57667, kSeparator, 57664,
};

constexpr int kToolBarOrder[] = {
  57600, 57601, 57603, kSeparator, 57635, 57634, 57637, kSeparator, 57607, kSeparator,
  32830, kSeparator, 32782, kSeparator, 32773, kSeparator, 32786, 32785, kSeparator, 32802, kSeparator,
  57669, 57664,
};
// clang-format on

}  // namespace

std::span<const CommandRow> CommandRows() { return kRows; }

const CommandRow* FindCommand(int id) {
  const auto row = std::find_if(std::begin(kRows), std::end(kRows), [id](const CommandRow& r) { return r.id == id; });
  return row == std::end(kRows) ? nullptr : &*row;
}

std::span<const int> MenuOrder() { return kMenuOrder; }
std::span<const int> ToolBarOrder() { return kToolBarOrder; }
