#pragma once
// The commands of the main window as data: menu 131, accelerator table 131, toolbar 131
// and the commands' strings. MainWindowCommands builds the menus, keys and toolbar from it;
// what each command does is there too. Texts are UTF-8.

#include <array>
#include <span>

// How a command's item looks apart from its text.
enum class CommandState {
  Enabled,
  Checkable,  // its check mark shows whether something is shown
  Disabled,   // no handler, or a place held for items that come later
};

struct CommandRow {
  int id;
  const char* menu;     // top menu, or nullptr for a command without a menu item
  const char* submenu;  // submenu of the top menu, or nullptr
  // The menu item's text with the shortcut text after a tab; the action's text when the
  // command has no menu item.
  const char* text;
  // Accelerators in portable key-sequence text ("Ctrl+U"), nullptr when unused.
  std::array<const char*, 2> keys;
  bool toolbar;
  // Status-bar text, then a line feed and the tooltip; nullptr when the command has none.
  const char* prompt;
  const char* icon;  // freedesktop icon theme name, or nullptr
  CommandState state = CommandState::Enabled;
};

// In a menu or toolbar order: a separator.
inline constexpr int kSeparator = 0;

// Every command of the main window, one row each.
std::span<const CommandRow> CommandRows();
// The row of a command id, or nullptr.
const CommandRow* FindCommand(int id);

// The menu bar: command ids and separators. The top menus appear in the order of their
// first command; a submenu takes the place of its first command.
std::span<const int> MenuOrder();
// The toolbar's buttons and separators.
std::span<const int> ToolBarOrder();

// The journal's commands: the pane, a new document from a sample, the payment report and
// the rebuild of the index.
inline constexpr int kJournalPaneCommand = 32840;
inline constexpr int kCreateFromSampleCommand = 32841;
inline constexpr int kPaymentReportCommand = 32842;
inline constexpr int kRebuildJournalCommand = 32843;

// The exchange with bank clients: «Выгрузить в банк...» and «Загрузить из банка...».
inline constexpr int kExportToBankCommand = 32870;
inline constexpr int kImportFromBankCommand = 32871;

// «Загрузить выписку...»: a bank statement checked and matched with the journal.
inline constexpr int kLoadStatementCommand = 32890;

// «Оплатить по QR-коду...»: a new payment order from the payment QR code of a picture or PDF.
inline constexpr int kPayByQrCommand = 32891;

// «Ваша организация...»: our own organisation's requisites.
inline constexpr int kOwnOrganisationCommand = 32892;

// The recent-document list of the Файл menu stands in the place of this item.
inline constexpr int kRecentFilePlaceholder = 57616;
// Strings 57345 and 57346: the status bar when idle and in context-help mode.
inline constexpr const char* kIdlePrompt = "Для получения справки нажмите F1";
inline constexpr const char* kContextHelpPrompt = "Выберите элемент, по которому нужна справка";

// Commands of our own, numbered after the table's: the form's zoom and the payment QR code.
inline constexpr int kZoomIn = 32880;
inline constexpr int kZoomOut = 32881;
inline constexpr int kZoomReset = 32882;
inline constexpr int kPaymentQr = 32885;
