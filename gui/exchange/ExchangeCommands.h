#pragma once
// The exchange with bank clients from the window; the command line's part is in
// ExchangeCommandLine.h.

#include <QString>

#include <functional>

#include "program/ExchangeCommandLine.h"

class QWidget;

// --- The window: «Файл → Выгрузить в банк...» and «Файл → Загрузить из банка...» ---

class ActiveDocument;

enum class ExchangeQuestion { ExportFile, ImportFile, ImportFolder };
// Where the window asks for the exchange file and the folder; tests put scripted answers
// here (an empty text is a cancel). Without one, the file dialogs ask.
using ExchangeFileChooser = std::function<QString(QWidget* parent, ExchangeQuestion question)>;
void SetExchangeFileChooser(ExchangeFileChooser chooser);

// The current document is checked (its faults listed, nothing written), then the file asked for
// and written; the status bar names it.
void ExportActiveDocumentToBank(ActiveDocument& frame);
// An exchange file and a folder asked for, the documents written there and listed.
void ImportDocumentsFromBank(ActiveDocument& frame);
