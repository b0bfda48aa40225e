#pragma once
// The window's own dialogs (warning, vocabulary editor) built from their templates in
// the application's resources: caption, controls and a fixed size from dialog units.

#include <optional>

#include "gui/form/DialogBuilder.h"

class QDialog;

// The application's compiled-in resources (dialog templates, icons, help pages). They live
// in this static library; registering them by name keeps the linker from dropping them.
void InitAppResources();

// Builds template `templateId` on `dialog`; nullopt when the template is missing from the
// build, which leaves an empty dialog the caller can still close.
std::optional<BuiltDialog> BuildAppDialog(QDialog& dialog, int templateId, RefusalReporter report = {});
