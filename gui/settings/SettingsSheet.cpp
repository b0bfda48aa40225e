#include "gui/settings/SettingsSheet.h"

#include <QHBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/settings/GeneralSettingsPage.h"
#include "core/FormIdentity.h"
#include "gui/settings/FormSettingsPages.h"
#include "gui/settings/OfficeSettingsPage.h"
#include "qt/QtText.h"
#include "gui/settings/SettingsPage.h"
#include "gui/settings/OwnOrganisationForm.h"

namespace {

void ShowMessageBox(QWidget* sheet, const QString& message) {
  QMessageBox::warning(sheet, sheet->windowTitle(), message);
}

void FocusRefusedControl(QWidget* control) {
  if (control == nullptr) return;
  control->setFocus(Qt::OtherFocusReason);
  if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit()) control = box->lineEdit();
  if (auto* line = qobject_cast<QLineEdit*>(control)) line->selectAll();
}

}  // namespace

SettingsSheet::SettingsSheet(const QString& caption, std::string_view formTitle, QWidget* parent, int firstPage,
                           ApplicationProfile& profile, std::optional<OwnOrganisationSources> organisation)
    : QDialog(parent), profile_(profile), notice_(ShowMessageBox) {
  setWindowTitle(caption);
  tabs_ = new QTabWidget(this);

  AddPage(new GeneralSettingsPage(profile_));
  if (formTitle == kPaymentOrderTitle) {
    AddPage(new OrderAutoFillPage(profile_));
    AddPage(new OrderVocabulariesPage(profile_));
  } else if (formTitle == kPaymentRequestTitle) {
    AddPage(new RequestAutoFillPage(profile_));
    AddPage(new RequestVocabulariesPage(profile_));
  }
  AddPage(new OfficeSettingsPage(profile_));
  if (organisation) {
    organisation_ = new OwnOrganisationEditor(profile_, std::move(*organisation));
    tabs_->addTab(organisation_, QStringLiteral("Ваша организация"));
  }
  if (firstPage > 0 && firstPage < tabs_->count()) tabs_->setCurrentIndex(firstPage);
  // Tabs and buttons in the face of the pages.
  setFont(pages_.front()->font());

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
  apply_ = new QPushButton(QStringLiteral("Применить"), this);
  ok_->setDefault(true);
  cancel_->setAutoDefault(false);
  apply_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &SettingsSheet::accept);
  connect(cancel_, &QPushButton::clicked, this, &SettingsSheet::reject);
  connect(apply_, &QPushButton::clicked, this, &SettingsSheet::ConfirmPages);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // The three buttons share one width with some room around the longest text.
  int buttonWidth = 0;
  for (QPushButton* button : {ok_, cancel_, apply_})
    buttonWidth = std::max(buttonWidth, button->sizeHint().width() + 2 * button->fontMetrics().averageCharWidth());
  for (QPushButton* button : {ok_, cancel_, apply_}) {
    button->setMinimumWidth(buttonWidth);
    buttons->addWidget(button);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The keyboard starts on the first control of the page on top.
  const SettingsPage* onTop = Page(tabs_->currentIndex());
  const auto& first = onTop ? onTop->Built().tabOrder : organisation_->Form()->Dialog().tabOrder;
  if (!first.empty()) first.front()->setFocus(Qt::OtherFocusReason);
}

void SettingsSheet::AddPage(SettingsPage* page) {
  pages_.push_back(page);
  tabs_->addTab(page, page->Caption());
}

SettingsPage* SettingsSheet::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

bool SettingsSheet::ConfirmPages() {
  // Every shown page is checked before any is written, so a refusal leaves the profile
  // as it was.
  for (SettingsPage* page : pages_) {
    if (!page->WasShown()) continue;
    if (const auto refusal = page->TakeFromControls()) {
      tabs_->setCurrentWidget(page);
      if (notice_) notice_(this, refusal->message);
      FocusRefusedControl(refusal->control);
      return false;
    }
  }
  // Our own organisation, once changed, is checked as a payment order's payer; its faults are
  // listed on its page. A page only looked at writes nothing.
  const bool organisationChanged = organisation_ && organisation_->WasShown() && organisation_->Changed();
  if (organisationChanged && !organisation_->Check()) {
    tabs_->setCurrentWidget(organisation_);
    return false;
  }
  bool allWritten = true;
  for (SettingsPage* page : pages_)
    if (page->WasShown()) allWritten = page->WriteSettings() && allWritten;
  if (organisationChanged) allWritten = organisation_->Store() && allWritten;
  if (!allWritten && notice_)
    notice_(this, QStringLiteral("Не удалось записать настройки в файл %1")
                      .arg(QString::fromStdString(profile_.Path().string())));
  return allWritten;
}

void SettingsSheet::accept() {
  if (ConfirmPages()) QDialog::accept();
}

QString FormSettingsCaption(std::string_view formTitle) {
  return QStringLiteral("Настройки Формы - ") + ToQString(formTitle);
}

bool ShowFormSettingsSheet(QWidget* parent, std::string_view formTitleCp1251, ApplicationProfile& profile,
                           std::optional<OwnOrganisationSources> organisation) {
  SettingsSheet sheet(FormSettingsCaption(formTitleCp1251), formTitleCp1251, parent, 0, profile, std::move(organisation));
  return sheet.exec() == QDialog::Accepted;
}
