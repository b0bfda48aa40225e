#include "gui/BookkeepingMessages.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include "gui/Application.h"
#include "gui/counterparties/CounterpartyPane.h"
#include "gui/journal/DocumentJournal.h"
#include "qt/QtText.h"

namespace {

constexpr int kCounterpartyStatusTimeout = 8000;
constexpr int kJournalStatusTimeout = 8000;

}  // namespace

void BookkeepingMessages::HistoryCopyFailed(const std::string& reason) {
  QMessageBox::warning(&window_, Application::AppName(),
                       ToQString(reason) + QStringLiteral("\n\nКопия документа в истории не сохранена."));
}

void BookkeepingMessages::CounterpartiesFailed(const std::string& reason) {
  window_.statusBar()->showMessage(ToQString(reason), kCounterpartyStatusTimeout);
}

void BookkeepingMessages::CounterpartiesOffered() {
  if (counterparties_ && counterparties_->isVisible()) counterparties_->Refill();
}

void BookkeepingMessages::JournalFailed(const std::string& reason) {
  if (journal_.Index() && journal_.Index()->ReadOnly())
    window_.statusBar()->showMessage(
        QStringLiteral("Журнал документов открыт только для чтения: действие в него не записано"), kJournalStatusTimeout);
  else
    QMessageBox::warning(&window_, Application::AppName(), ToQString(reason));
}
