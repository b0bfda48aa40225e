#include "gui/service/BankImportDialog.h"

#include <QFileDialog>
#include <QMessageBox>

#include "vocab/BankDirectory.h"
#include "vocab/BankDirectoryFiles.h"
#include "gui/ActiveDocument.h"
#include "gui/Application.h"
#include "core/DataPlaces.h"
#include "program/ModuleLoader.h"
#include "program/ProgramModules.h"
#include "qt/QtText.h"

void ImportBankDirectoryFromWindow(ActiveDocument& frame) {
  const QString file = QFileDialog::getOpenFileName(
      frame.DialogParent(), QStringLiteral("Загрузить справочник банков"), QString(),
      QStringLiteral("Справочник БИК (*.xml *.zip *.dbf *.XML *.ZIP *.DBF);;Все файлы (*)"));
  if (file.isEmpty()) return;
  std::string reason;
  const auto import = FindModuleEntry<BankImportEntry>(kCommandModuleFile, kBankImportEntry, reason);
  if (import == nullptr) {
    QMessageBox::warning(frame.DialogParent(), Application::AppName(),
                         QStringLiteral("Загрузка справочников недоступна: %1").arg(QString::fromStdString(reason)));
    return;
  }
  const std::filesystem::path source = ToFilePath(file);
  const std::filesystem::path folder = frame.Places().FolderFor(DataKind::BankDirectories);
  BankImportResult result;
  import(&source, &folder, &result);
  if (!result.imported) {
    QMessageBox::warning(frame.DialogParent(), Application::AppName(), ToQString(result.message));
    return;
  }
  frame.BankDirectoryInUse().Use(std::move(*result.directory));
  frame.RefreshBankPane();
  frame.ShowStatusMessage(ToQString(result.message));
}

void ShowBankDirectoryInStatusBar(ActiveDocument& frame) {
  const BankDirectory& directory = frame.BankDirectoryInUse();
  const std::string& error = directory.LoadError();
  frame.ShowStatusMessage(ToQString(error.empty() ? directory.Summary() : error));
}
