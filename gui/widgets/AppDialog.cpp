#include "gui/widgets/AppDialog.h"

#include <QDialog>

#include "gui/form/DialogLayout.h"

void InitAppResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(vyr_app_dialogs);
    Q_INIT_RESOURCE(vyr_app_resources);
    return true;
  }();
  (void)done;
}

std::optional<BuiltDialog> BuildAppDialog(QDialog& dialog, int templateId, RefusalReporter report) {
  InitAppResources();
  const DialogLayoutResult loaded = LoadDialogLayout(templateId);
  if (!loaded.dialog) return std::nullopt;
  dialog.setWindowTitle(loaded.dialog->caption);
  BuiltDialog built = BuildDialog(*loaded.dialog, &dialog, std::move(report));
  dialog.setFixedSize(built.pixelSize);
  return built;
}
