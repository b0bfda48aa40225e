#include "gui/gallery/TemplatePane.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "gui/widgets/AppDialog.h"
#include "gui/ActiveDocument.h"
#include "documents/DocumentService.h"
#include "forms/DocumentPrinting.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "core/DataPlaces.h"
#include "forms/DocumentFromSample.h"
#include "forms/PaymentControls.h"
#include "gui/form/PaymentFormActions.h"
#include "core/FileAccess.h"
#include "qt/QtText.h"
#include "gui/service/SingleTaxPaymentCommand.h"
#include "core/SupportLibrary.h"
#include "gui/help/HelpViewer.h"

namespace {

constexpr int kStatusTimeout = 8000;
constexpr int kSaveTemplateDialog = 150;
constexpr int kRubricControl = 1001;
constexpr int kNameControl = 1002;
const QString kTaxRubric = QStringLiteral("Налоги");
const QString kSingleTaxPayment = QStringLiteral("Единый налоговый платёж");

// Items carry the index of their template; the single tax payment, made from its own
// requisites, carries this.
constexpr int kSingleTaxPaymentItem = -2;

bool AskRubricAndName(QWidget* parent, const QStringList& rubrics, QString& rubric, QString& name) {
  QDialog dialog(parent);
  const auto built = BuildAppDialog(dialog, kSaveTemplateDialog);
  if (!built) return false;
  auto* rubricBox = qobject_cast<QComboBox*>(built->Control(kRubricControl));
  auto* nameEdit = qobject_cast<QLineEdit*>(built->Control(kNameControl));
  if (!rubricBox || !nameEdit) return false;
  rubricBox->addItems(rubrics);
  rubricBox->setEditText(rubric);
  nameEdit->setText(name);
  if (auto* ok = qobject_cast<QPushButton*>(built->Control(1))) {
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  }
  if (auto* cancel = qobject_cast<QPushButton*>(built->Control(2)))
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  nameEdit->setFocus();
  if (dialog.exec() != QDialog::Accepted) return false;
  rubric = rubricBox->currentText();
  name = nameEdit->text();
  return true;
}

}  // namespace

TemplatePane::TemplatePane(ActiveDocument& frame)
    : QDockWidget(QStringLiteral("Шаблоны"), frame.DialogParent()), frame_(frame) {
  SetHelpPage(*this, "templates");
  setObjectName(QStringLiteral("TemplateBar"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  setWidget(tree_);
  connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { NewFromItem(item); });
  tree_->installEventFilter(this);
  namer_ = AskRubricAndName;
  Refill();
  for (const std::string& problem : gallery_.Problems()) frame_.ShowStatusMessage(ToQString(problem), kStatusTimeout);
}

void TemplatePane::Refill() {
  gallery_.Load(PrintLayoutsFolder(frame_.Places()) / "templates", frame_.Places().FolderFor(DataKind::Gallery));
  tree_->clear();
  QMap<QString, QTreeWidgetItem*> rubrics;
  const auto rubricItem = [&](const QString& rubric) {
    if (!rubrics.contains(rubric)) {
      auto* item = new QTreeWidgetItem(tree_, {rubric});
      item->setData(0, Qt::UserRole, -1);
      rubrics.insert(rubric, item);
    }
    return rubrics.value(rubric);
  };
  auto* single = new QTreeWidgetItem(rubricItem(kTaxRubric), {kSingleTaxPayment});
  single->setData(0, Qt::UserRole, kSingleTaxPaymentItem);
  const auto& templates = gallery_.Templates();
  for (std::size_t i = 0; i < templates.size(); ++i) {
    auto* item = new QTreeWidgetItem(rubricItem(ToQString(templates[i].rubric)), {ToQString(templates[i].name)});
    item->setData(0, Qt::UserRole, static_cast<int>(i));
    if (templates[i].shipped) item->setToolTip(0, QStringLiteral("Шаблон, поставляемый с программой"));
  }
  tree_->expandAll();
  if (QTreeWidgetItem* first = tree_->topLevelItem(0)) tree_->setCurrentItem(first->childCount() ? first->child(0) : first);
}

void TemplatePane::ShowAndFocus() {
  show();
  raise();
  tree_->setFocus(Qt::ShortcutFocusReason);
}

bool TemplatePane::NewFromItem(const QTreeWidgetItem* item) {
  if (item == nullptr) return false;
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index == kSingleTaxPaymentItem) {
    NewSingleTaxPayment(frame_);
    return true;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= gallery_.Templates().size()) return false;
  std::string formId, failure;
  FieldMap fields;
  if (!gallery_.Read(gallery_.Templates()[static_cast<std::size_t>(index)], formId, fields, failure)) {
    frame_.ShowStatusMessage(ToQString(failure), kStatusTimeout);
    return false;
  }
  if (!frame_.Document().DoFileNewWith(formId, SampleValues(fields))) return false;
  // The banks a template names by their BIK are named from the directory.
  if (FormView* form = frame_.GetActiveForm()) {
    FillBankFromDirectory(*form, frame_.BankDirectoryInUse(), payment_controls::kPayerBank);
    FillBankFromDirectory(*form, frame_.BankDirectoryInUse(), payment_controls::kRecipientBank);
  }
  frame_.FocusActiveForm();
  return true;
}

void TemplatePane::SaveActiveAsTemplate() {
  FormView* form = frame_.GetActiveForm();
  if (form == nullptr) return;
  QStringList rubrics;
  for (const std::string& rubric : gallery_.Rubrics()) rubrics << ToQString(rubric);
  if (!rubrics.contains(kTaxRubric)) rubrics.prepend(kTaxRubric);
  QString rubric = rubrics.value(0), name;
  if (!namer_(frame_.DialogParent(), rubrics, rubric, name)) return;
  const auto rubric1251 = ToCp1251(rubric), name1251 = ToCp1251(name);
  if (!rubric1251 || !name1251) {
    frame_.ShowStatusMessage(QStringLiteral("Знак, которого нет в кодировке Windows-1251, нельзя сохранить в шаблоне"),
                             kStatusTimeout);
    return;
  }
  form->UpdateFields(true);
  FieldMap fields;
  form->GetFieldMap(fields);
  std::string failure;
  if (!frame_.Documents().SaveAsTemplate(gallery_, *rubric1251, *name1251, form->GetFormId(), fields, failure)) {
    frame_.ShowStatusMessage(ToQString(failure), kStatusTimeout);
    return;
  }
  Refill();
  frame_.ShowStatusMessage(QStringLiteral("Шаблон «%1» сохранен в рубрике «%2»").arg(name, rubric), kStatusTimeout);
}

bool TemplatePane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      NewFromItem(tree_->currentItem());
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      frame_.FocusActiveForm();
      return true;
    }
  }
  return QDockWidget::eventFilter(watched, event);
}
