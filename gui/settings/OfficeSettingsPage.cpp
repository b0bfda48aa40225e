#include "gui/settings/OfficeSettingsPage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/CodePage.h"
#include "office/OfficeConnectionCheck.h"
#include "office/OfficeJournal.h"
#include "qt/QtText.h"

namespace {

constexpr SettingRow kOfficeRows[] = {
    TextSetting(OfficeSettingsPage::kConnectionEdit, kOfficeConnectionKey),
};

}  // namespace

const SettingsPageTable OfficeSettingsPage::kTable{152, "Офис"_w, kOfficeSection, kOfficeRows};

OfficeSettingsPage::OfficeSettingsPage(ApplicationProfile& profile, QWidget* parent) : SettingsPage(kTable, profile, parent) {
  if (auto* button = qobject_cast<QPushButton*>(Control(kCheckButton)))
    connect(button, &QPushButton::clicked, this, &OfficeSettingsPage::CheckConnection);
}

void OfficeSettingsPage::CheckConnection() {
  auto* edit = qobject_cast<QLineEdit*>(Control(kConnectionEdit));
  auto* result = qobject_cast<QLabel*>(Control(kCheckResult));
  if (edit == nullptr || result == nullptr) return;
  const std::string conninfo = edit->text().trimmed().toStdString();
  if (conninfo.empty()) {
    result->setText(QStringLiteral("Подключение не задано: документы хранятся только в журнале этого компьютера."));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const OfficeConnectionCheck check = CheckOfficeConnection(conninfo);
  QApplication::restoreOverrideCursor();
  result->setText(ToQString(check.message));
}
