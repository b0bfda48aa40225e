#include "BankImportDialog.h"

#include <QFileDialog>
#include <QMessageBox>

#include "BankDirectory.h"
#include "BankDirectoryFiles.h"
#include "CMainFrame.h"
#include "CVyrApp.h"
#include "DataPlaces.h"
#include "QtText.h"

void ImportBankDirectoryFromWindow(CMainFrame& frame) {
  const QString file = QFileDialog::getOpenFileName(
      &frame, QStringLiteral("Загрузить справочник банков"), QString(),
      QStringLiteral("Справочник БИК (*.xml *.zip *.dbf *.XML *.ZIP *.DBF);;Все файлы (*)"));
  if (file.isEmpty()) return;
  BankImportResult result = ImportBankDirectoryFile(ToFilePath(file), DataFolderFor(DataKind::BankDirectories));
  if (!result.imported) {
    QMessageBox::warning(&frame, CVyrApp::AppName(), ToQString(result.message));
    return;
  }
  UseBankDirectory(std::move(*result.directory));
  frame.RefreshBankPane();
  frame.ShowStatusMessage(ToQString(result.message));
}

void ShowBankDirectoryInStatusBar(CMainFrame& frame) {
  const std::string error = BankDirectoryLoadError();
  frame.ShowStatusMessage(ToQString(error.empty() ? BankDirectoryInUseSummary() : error));
}
