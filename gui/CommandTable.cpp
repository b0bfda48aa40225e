#include "gui/CommandTable.h"

#include <algorithm>

namespace {

constexpr const char* kFile = "&Файл";
constexpr const char* kEdit = "&Правка";
constexpr const char* kView = "&Вид";
constexpr const char* kService = "&Сервис";
constexpr const char* kSettings = "&Настройка";
constexpr const char* kVocabularies = "Спр&авочники";
constexpr const char* kWindow = "&Окно";
constexpr const char* kGoToPane = "&Перейти к панели";
constexpr const char* kHelp = "Сп&равка";

// clang-format off
constexpr CommandRow kRows[] = {
  {57600, kFile, nullptr, "&Создать\tCtrl+N", {"Ctrl+N"}, true,
   "Создание нового документа\nСоздать", "document-new"},
  {kCreateFromSampleCommand, kFile, nullptr, "Создать по о&бразцу\tCtrl+D", {"Ctrl+D"}, false,
   "Новый документ по образцу строки журнала или открытого документа\nСоздать по образцу", nullptr},
  {57601, kFile, nullptr, "&Открыть...\tCtrl+O", {"Ctrl+O"}, true,
   "Открытие существующего документа\nОткрыть", "document-open"},
  {57603, kFile, nullptr, "Со&хранить\tCtrl+S", {"Ctrl+S"}, true,
   "Сохранение текущего документа\nСохранить", "document-save"},
  {57604, kFile, nullptr, "Сохранить &как...", {}, false,
   "Сохранение текущего документа под новым именем\nСохранить как", nullptr},
  {32831, kFile, nullptr, "Сохранить как &шаблон...", {}, false,
   "Сохранить документ в галерее шаблонов\nСохранить как шаблон", nullptr},
  {57607, kFile, nullptr, "&Печать...\tCtrl+P", {"Ctrl+P"}, true,
   "Печать текущего документа\nПечать", "document-print"},
  {57609, kFile, nullptr, "Пред&варительный просмотр\tCtrl+Shift+P", {"Ctrl+Shift+P"}, false,
   "Просмотр документа в том виде, в каком он будет напечатан\nПредварительный просмотр", nullptr},
  {57606, kFile, nullptr, "&Настройка печати...", {}, false,
   "Выбор принтера и параметров печати\nНастройка печати", nullptr},
  {32860, kFile, nullptr, "&Загрузить справочник банков...", {}, false,
   "Загрузить справочник БИК Банка России (ED807: *.xml, *.zip) или таблицу dBase\nЗагрузить справочник банков",
   nullptr},
  {kExportToBankCommand, kFile, nullptr, "Вы&грузить в банк...", {}, false,
   "Проверить документ и выгрузить его в файл для банк-клиента (1CClientBankExchange)\nВыгрузить в банк", nullptr},
  {kImportFromBankCommand, kFile, nullptr, "Загрузить &из банка...", {}, false,
   "Загрузить платежные документы из файла банк-клиента (1CClientBankExchange)\nЗагрузить из банка", nullptr},
  {kLoadStatementCommand, kFile, nullptr, "Загрузить выписк&у...", {}, false,
   "Загрузить выписку банка: проверить остатки и отметить исполненные поручения в журнале\nЗагрузить выписку",
   nullptr},
  {kPayByQrCommand, kFile, nullptr, "Оплатить по &QR-коду...", {}, true,
   "Новое платежное поручение по QR-коду оплаты картинки или PDF-файла\nОплатить по QR-коду", "qr-payment"},
  {kRecentFilePlaceholder, kFile, nullptr, "Последние документы", {}, false,
   "Открытие этого документа", nullptr, CommandState::Disabled},
  // The item promises Ctrl+E, so the key is bound too.
  {57665, kFile, nullptr, "В&ыход\tCtrl+E", {"Ctrl+E"}, false,
   "Выход из программы с предложением сохранить документ\nВыход", nullptr},
  {57643, kEdit, nullptr, "&Отмена\tCtrl+U", {"Ctrl+U", "Alt+Backspace"}, false,
   "Отмена последнего действия\nОтмена", nullptr},
  {57635, kEdit, nullptr, "&Вырезать\tCtrl+X", {"Ctrl+X", "Shift+Del"}, true,
   "Удаление выделенного с переносом в буфер обмена\nВырезать", "edit-cut"},
  {57634, kEdit, nullptr, "&Копировать\tCtrl+C", {"Ctrl+C", "Ctrl+Ins"}, true,
   "Копирование выделенного в буфер обмена\nКопировать", "edit-copy"},
  {57637, kEdit, nullptr, "Вст&авить\tCtrl+V", {"Ctrl+V", "Shift+Ins"}, true,
   "Вставка содержимого буфера обмена\nВставить", "edit-paste"},
  {59392, kView, nullptr, "&Панель инструментов", {}, false,
   "Показ или скрытие панели инструментов\nПанель инструментов", nullptr, CommandState::Checkable},
  {59393, kView, nullptr, "&Строка состояния", {}, false,
   "Показ или скрытие строки состояния\nСтрока состояния", nullptr, CommandState::Checkable},
  {32773, kView, nullptr, "Панель Спр&авочник\tCtrl+Q", {"Ctrl+Q"}, true,
   "Показ или скрытие панели справочников\nСправочник", "accessories-dictionary", CommandState::Checkable},
  {32861, kView, nullptr, "Панель &Банки\tCtrl+B", {"Ctrl+B"}, false,
   "Поиск банка по БИК, названию или городу; Enter вставляет БИК в поле БИК\nБанки", nullptr},
  {kJournalPaneCommand, kView, nullptr, "&Журнал\tCtrl+J", {"Ctrl+J"}, false,
   "Журнал документов: поиск, отбор и итоги\nЖурнал", nullptr},
  {kZoomIn, kView, nullptr, "&Крупнее\tCtrl+=", {"Ctrl+=", "Ctrl++"}, false,
   "Увеличение формы документа\nКрупнее", nullptr},
  {kZoomOut, kView, nullptr, "&Мельче\tCtrl+-", {"Ctrl+-"}, false,
   "Уменьшение формы документа\nМельче", nullptr},
  {kZoomReset, kView, nullptr, "&Обычный масштаб\tCtrl+0", {"Ctrl+0"}, false,
   "Форма документа в наибольшем масштабе, в котором она видна целиком\nОбычный масштаб", nullptr},
  {32804, kService, nullptr, "&Проверка документа\tCtrl+L", {"Ctrl+L"}, false,
   "Проверка правильности заполнения документа\nПроверка документа", nullptr},
  {32830, kService, nullptr, "&Единый налоговый платёж\tCtrl+Shift+E", {"Ctrl+Shift+E"}, true,
   "Новое платёжное поручение на единый налоговый платёж\nЕдиный налоговый платёж", "tax-payment"},
  {kPaymentReportCommand, kService, nullptr, "&Отчёт по платежам...\tCtrl+Shift+R", {"Ctrl+Shift+R"}, false,
   "Суммы платежей за период по месяцам и получателям\nОтчёт по платежам", nullptr},
  {kRebuildJournalCommand, kService, nullptr, "Пе&рестроить журнал", {}, false,
   "Построить журнал документов заново по документам и журналу действий\nПерестроить журнал", nullptr},
  {kPaymentQr, kService, nullptr, "&QR-код для оплаты...", {}, false,
   "QR-код с реквизитами получателя, суммой и назначением платежа\nQR-код для оплаты", nullptr},
  {32814, kSettings, kVocabularies, "&КБК", {}, false, "Редактирование справочника КБК", nullptr},
  {32815, kSettings, kVocabularies, "&ОКТМО", {}, false, "Редактирование справочника ОКТМО", nullptr},
  {32821, kSettings, kVocabularies, "&Статус", {}, false, "Редактирование справочника статусов", nullptr},
  {32822, kSettings, kVocabularies, "Основание &нал. платежа", {}, false,
   "Редактирование справочника оснований налогового платежа", nullptr},
  {32823, kSettings, kVocabularies, "&Тип налогового платежа", {}, false,
   "Редактирование справочника типов налогового платежа", nullptr},
  {kOwnOrganisationCommand, kSettings, nullptr, "&Ваша организация...", {}, false,
   "Реквизиты вашей организации, плательщика новых платежных поручений\nВаша организация", nullptr},
  {32782, kSettings, nullptr, "&Свойства", {}, true, "Настройка формы\nСвойства", "document-properties"},
  {32805, kWindow, kGoToPane, "&Справочник\tAlt+Q", {"Alt+Q"}, false,
   "Переход из формы в панель справочников и обратно", nullptr},
  {32806, kWindow, kGoToPane, "&Группы\tAlt+A", {"Alt+A"}, false, "Переход к панели контрагентов (групп)", nullptr},
  {32807, kWindow, kGoToPane, "Г&алерея\tAlt+Z", {"Alt+Z"}, false, "Переход к галерее шаблонов", nullptr},
  {32812, kWindow, nullptr, "&Основное окно", {}, false, "Переход к форме документа", nullptr},
  {32786, kWindow, nullptr, "Пр&едыдущее окно\tAlt+Shift+W", {"Alt+Shift+W"}, true,
   "Переход к предыдущей панели\nПредыдущее окно", "go-previous"},
  {32785, kWindow, nullptr, "С&ледующее окно\tAlt+W", {"Alt+W"}, true,
   "Переход к следующей панели\nСледующее окно", "go-next"},
  {32802, nullptr, nullptr, "Редактирование словарей", {}, true,
   "Редактирование справочника, показанного в панели\nРедактирование словарей", "accessories-text-editor"},
  {57667, kHelp, nullptr, "&Вызов справки", {}, false,
   "Содержание справки\nВызов справки", nullptr},
  {57670, nullptr, nullptr, "Справка", {"F1"}, false,
   "Справка по текущему действию или команде\nСправка", nullptr},
  {57669, nullptr, nullptr, "Справка по элементу", {"Shift+F1"}, true,
   "Справка по кнопке, меню или окну, на которых будет сделан щелчок\nСправка по элементу", "help-contents"},
  {57664, kHelp, nullptr, "&О программе", {}, true,
   "Название программы, номер версии и авторские права\nО программе", "help-about"},
  {57680, nullptr, nullptr, "Следующая область", {"F6"}, false,
   "Переход к следующей области окна\nСледующая область", nullptr},
  {57681, nullptr, nullptr, "Предыдущая область", {"Shift+F6"}, false,
   "Переход к предыдущей области окна\nПредыдущая область", nullptr},
};

constexpr int kMenuOrder[] = {
  57600, kCreateFromSampleCommand, 57601, 57603, 57604, 32831, kSeparator, 57607, 57609, 57606, kSeparator, 32860,
  kSeparator, kExportToBankCommand, kImportFromBankCommand, kLoadStatementCommand, kPayByQrCommand, kSeparator,
  kRecentFilePlaceholder, kSeparator, 57665,
  57643, kSeparator, 57635, 57634, 57637,
  59392, 59393, 32773, 32861, kJournalPaneCommand, kSeparator, kZoomIn, kZoomOut, kZoomReset,
  32804, 32830, kSeparator, kPaymentReportCommand, kRebuildJournalCommand, kSeparator, kPaymentQr,
  32814, 32815, 32821, 32822, 32823, kOwnOrganisationCommand, 32782,
  32805, 32806, 32807, 32812, 32786, 32785,
  57667, kSeparator, 57664,
};

constexpr int kToolBarOrder[] = {
  57600, 57601, 57603, kSeparator, 57635, 57634, 57637, kSeparator, 57607, kSeparator,
  32830, kPayByQrCommand, kSeparator, 32782, kSeparator, 32773, kSeparator, 32786, 32785, kSeparator, 32802, kSeparator,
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
