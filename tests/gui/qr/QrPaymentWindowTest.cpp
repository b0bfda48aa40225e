// «Файл → Оплатить по QR-коду...» and Ctrl+V with a payment in the clipboard (a dropped PDF
// is in AppStartTest, where the window takes drops): each makes a new payment order of the code, checks it and saves nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include "core/FileAccess.h"
#include "gui/CommandTable.h"
#include "gui/MainWindow.h"
#include "gui/MainWindowCommands.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "gui/help/HelpViewer.h"
#include "gui/qr/InvoiceRequisitesDialog.h"
#include "gui/qr/QrPaymentCommands.h"
#include "gui/widgets/WarningDialog.h"
#include "qt/QtText.h"
#include "tests/common/FixedClock.h"
#include "tests/common/InvoicePdf.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/QrPictures.h"
#include "tests/common/TestText.h"
#include "tests/gui/AppTestFolders.h"

namespace fs = std::filesystem;

namespace {

std::string Sample(const char* name) {
  std::error_code error;
  return ReadWholeFile(fs::path(VYR_TEST_DATA_DIR) / "forms" / "qr" / name, error).value_or("");
}

class QrPaymentWindowTest : public ::testing::Test {
 protected:
  const FixedClock clock_{2, 1, 2027};

  void SetUp() override {
    OpenTheWindow();
    SetQrFileChooser([this](QWidget*) {
      ++asked_;
      return answer_;
    });
  }
  void OpenTheWindow() {
    frame_.reset();
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  }
  // The window again, with the program's sample directory of banks in the home folder.
  void OpenTheWindowWithTheSampleBanks() {
    fs::create_directories(folders_.folder / "voc");
    fs::copy_file(folders_.folder / "program" / "voc" / "bnkseek.dbf", folders_.folder / "voc" / "bnkseek.dbf",
                  fs::copy_options::overwrite_existing);
    OpenTheWindow();
  }
  void TearDown() override {
    SetQrFileChooser({});
    frame_->Document().SetModifiedFlag(false);
  }

  // The check's list, closed, once it shows; what it said.
  void CatchTheCheck() {
    shown_.clear();
    checked_ = false;
    OnNextModal<WarningDialog>([this](WarningDialog* dialog) {
      shown_ = dialog->findChild<QPlainTextEdit*>()->toPlainText();
      checked_ = true;
      dialog->reject();
    });
  }
  std::string Field(const char* code) const {
    FormView* form = frame_->GetActiveForm();
    return form ? FieldValue(form->Store(), code) : std::string();
  }
  // The order of the published example is in the window, changed and not saved.
  void ExpectTheExampleOrder() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return checked_; }, 3000)) << "the check ran";
    ASSERT_NE(frame_->GetActiveForm(), nullptr);
    EXPECT_EQ(frame_->GetActiveForm()->GetFormId(), "0401060");
    EXPECT_EQ(Field("POLU_NAME"), W("АНО \"Танцующий Петербург\""));
    EXPECT_EQ(Field("POLU_INN"), "7802532605");
    EXPECT_EQ(Field("POLU_ACC"), "40703810990200000032");
    EXPECT_EQ(Field("BPOL_BIC"), "044030790");
    EXPECT_EQ(Field("NDS"), W("Оплата за участие в Swing & Snow 2022 REG 6821320/1106"));
    EXPECT_EQ(Field("SUM_NUMB"), "2250-00");
    EXPECT_TRUE(frame_->Document().GetPathName().empty()) << "nothing is saved";
    EXPECT_TRUE(frame_->Document().IsModified());
  }

  AppTestFolders folders_;
  std::unique_ptr<MainWindow> frame_;
  QString answer_;
  int asked_ = 0;
  QString shown_;
  bool checked_ = false;
};

TEST_F(QrPaymentWindowTest, TheMenuCommandReadsTheChosenPicture) {
  const fs::path file = folders_.folder / "invoice.png";
  ASSERT_TRUE(QrCodePicture(Sample("ofstudio_tanc_peterburg_cp1251.bin"), 4).save(FromFilePath(file)));
  answer_ = FromFilePath(file);
  CatchTheCheck();
  frame_->Commands().Action(kPayByQrCommand)->trigger();
  EXPECT_EQ(asked_, 1);
  ExpectTheExampleOrder();
}

TEST_F(QrPaymentWindowTest, APictureWithSeveralCodesOffersEachAndPaysTheChosenOne) {
  const std::string other = "ST00012|Name=ООО Второй|PersonalAcc=40702810138250123017|BankName=Банк|BIC=044525225|"
                            "CorrespAcc=30101810400000000225|PayeeINN=7707083893|Sum=500";
  const fs::path file = folders_.folder / "two.png";
  ASSERT_TRUE(PageWith(900, 450, {{QPoint(10, 10), QrCodePicture(Sample("ofstudio_tanc_peterburg_utf8.txt"), 4)},
                                  {QPoint(470, 10), QrCodePicture(other, 4)}})
                  .save(FromFilePath(file)));
  answer_ = FromFilePath(file);
  QStringList offered;
  OnNextModal<QInputDialog>([&offered](QInputDialog* dialog) {
    offered = dialog->comboBoxItems();
    const auto second = std::find_if(offered.begin(), offered.end(),
                                     [](const QString& item) { return item.contains(QStringLiteral("Второй")); });
    if (second != offered.end()) dialog->setTextValue(*second);
    dialog->accept();
  });
  CatchTheCheck();
  frame_->Commands().Action(kPayByQrCommand)->trigger();
  ASSERT_TRUE(QTest::qWaitFor([this] { return checked_; }, 3000));
  ASSERT_EQ(offered.size(), 2);
  EXPECT_TRUE(offered.filter(QStringLiteral("Танцующий Петербург\", 2250-00")).size() == 1) << offered.join('|').toStdString();
  EXPECT_EQ(Field("POLU_NAME"), W("ООО Второй"));
  EXPECT_EQ(Field("SUM_NUMB"), "5-00");
}

TEST_F(QrPaymentWindowTest, APictureWithoutACodeIsToldAndTheDocumentStays) {
  const fs::path file = folders_.folder / "blank.png";
  ASSERT_TRUE(PageWith(300, 300, {}).save(FromFilePath(file)));
  answer_ = FromFilePath(file);
  QString told;
  OnNextModal<QMessageBox>([&told](QMessageBox* box) {
    told = box->text();
    box->accept();
  });
  frame_->Commands().Action(kPayByQrCommand)->trigger();
  EXPECT_TRUE(told.contains(QStringLiteral("не найден QR-код"))) << told.toStdString();
  EXPECT_FALSE(frame_->Document().IsModified());
}

// An invoice as an accounting program prints it, without a QR code: the payee's bank table,
// the supplier's and the buyer's blocks (the buyer's requisites must not be taken), the total.
const std::vector<QString> kInvoiceLines = {
    QStringLiteral("ПАО СБЕРБАНК г. Москва                    БИК        044525225"),
    QStringLiteral("                                          Сч. №      30101810400000000225"),
    QStringLiteral("Банк получателя"),
    QStringLiteral("ИНН 7701234560      КПП 770101001         Сч. №      40702810938000012345"),
    QStringLiteral("ООО \"Ромашка\""),
    QStringLiteral("Получатель"),
    QString(),
    QStringLiteral("Счет на оплату № 123 от 30 декабря 2026 г."),
    QString(),
    QStringLiteral("Поставщик:    ООО \"Ромашка\", ИНН 7701234560, КПП 770101001, г. Москва"),
    QStringLiteral("Покупатель:   ООО \"Лютик\", ИНН 5001007329, КПП 500101001, р/с 40702810301230004567"),
    QStringLiteral("              в АО \"АЛЬФА-БАНК\", БИК 044525593, к/с 30101810200000000593"),
    QString(),
    QStringLiteral("1   Консультационные услуги       1   шт   10 000,00   10 000,00"),
    QStringLiteral("                                       Итого:        10 000,00"),
    QStringLiteral("                                       НДС 22%:       2 200,00"),
    QStringLiteral("                                       Всего к оплате: 12 200,00"),
};

TEST_F(QrPaymentWindowTest, APdfWithTextAndNoCodeOffersTheFoundRequisitesAndTheConfirmedOnesFillTheOrder) {
  OpenTheWindowWithTheSampleBanks();
  const fs::path file = folders_.folder / "invoice.pdf";
  WriteInvoicePdf(file, kInvoiceLines);
  answer_ = FromFilePath(file);
  QStringList offered;
  QString helpPage;
  OnNextModal<InvoiceRequisitesDialog>([&offered, &helpPage](InvoiceRequisitesDialog* dialog) {
    helpPage = HelpPageOf(dialog);
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
      offered << box->text() + (box->isChecked() ? QString() : QStringLiteral(" (не отмечен)"));
      // The user leaves the correspondent account out: the directory's is taken.
      if (box->text().startsWith(QStringLiteral("Корр. счет"))) box->setChecked(false);
    }
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  CatchTheCheck();
  frame_->Commands().Action(kPayByQrCommand)->trigger();
  ASSERT_TRUE(QTest::qWaitFor([this] { return checked_; }, 5000)) << "the check ran";
  EXPECT_EQ(offered, QStringList({QStringLiteral("ИНН получателя: 7701234560"), QStringLiteral("КПП получателя: 770101001"),
                                  QStringLiteral("БИК банка получателя: 044525225"),
                                  QStringLiteral("Счет получателя: 40702810938000012345"),
                                  QStringLiteral("Корр. счет банка получателя: 30101810400000000225"),
                                  QStringLiteral("Сумма: 12 200,00"), QStringLiteral("Номер счета: 123"),
                                  QStringLiteral("Дата счета: 30.12.2026")}))
      << offered.join('|').toStdString();
  EXPECT_EQ(helpPage, QStringLiteral("qr-code")) << "F1 in the dialog opens the page on paying by a QR code";
  ASSERT_NE(frame_->GetActiveForm(), nullptr);
  EXPECT_EQ(frame_->GetActiveForm()->GetFormId(), "0401060");
  EXPECT_EQ(Field("POLU_INN"), "7701234560");
  EXPECT_EQ(Field("POLU_KPP"), "770101001");
  EXPECT_EQ(Field("POLU_ACC"), "40702810938000012345");
  EXPECT_EQ(Field("BPOL_BIC"), "044525225");
  EXPECT_EQ(Field("BPOL_ACC"), "30101810400000000225");
  EXPECT_FALSE(Field("BPOL_NAME").empty()) << "the bank named from the directory";
  EXPECT_EQ(Field("SUM_NUMB"), "12200-00");
  EXPECT_EQ(Field("NDS"), W("Оплата по счету № 123 от 30.12.2026"));
  EXPECT_FALSE(Field("SUM_TEXT").empty()) << "the sum in words";
  // The payee's name is not among the text's checked values: the check asks for it.
  EXPECT_TRUE(shown_.contains(QStringLiteral("Отсутствует наименование получателя"))) << shown_.toStdString();
  EXPECT_FALSE(shown_.contains(QStringLiteral("прописью"))) << shown_.toStdString();
  EXPECT_TRUE(frame_->Document().GetPathName().empty()) << "nothing is saved";
  EXPECT_TRUE(frame_->Document().IsModified());
}

TEST_F(QrPaymentWindowTest, CtrlVWithAPdfFileCopiedInAFileManagerReadsItsText) {
  OpenTheWindowWithTheSampleBanks();
  const fs::path file = folders_.folder / "invoice.pdf";
  WriteInvoicePdf(file, kInvoiceLines);
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(FromFilePath(file))});
  QApplication::clipboard()->setMimeData(data);
  EXPECT_TRUE(HoldsQrPayment(QApplication::clipboard()->mimeData()));
  int boxes = 0;
  OnNextModal<InvoiceRequisitesDialog>([&boxes](InvoiceRequisitesDialog* dialog) {
    boxes = static_cast<int>(dialog->findChildren<QCheckBox*>().size());
    dialog->accept();
  });
  CatchTheCheck();
  auto* field = frame_->GetActiveForm()->findChild<QLineEdit*>();
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  field->setFocus();
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return checked_; }, 5000)) << "the check ran";
  EXPECT_EQ(boxes, 8);
  EXPECT_EQ(Field("POLU_ACC"), "40702810938000012345");
  EXPECT_EQ(Field("SUM_NUMB"), "12200-00");
}

TEST_F(QrPaymentWindowTest, APdfWhoseTextGivesNothingOrWhoseDialogIsCancelledChangesNothing) {
  const fs::path plain = folders_.folder / "letter.pdf";
  WriteInvoicePdf(plain, {QStringLiteral("Уважаемые коллеги! Благодарим за сотрудничество.")});
  answer_ = FromFilePath(plain);
  QString told;
  OnNextModal<QMessageBox>([&told](QMessageBox* box) {
    told = box->text();
    box->accept();
  });
  frame_->Commands().Action(kPayByQrCommand)->trigger();
  EXPECT_TRUE(told.contains(QStringLiteral("не найден QR-код"))) << told.toStdString();
  EXPECT_FALSE(frame_->Document().IsModified());

  const fs::path invoice = folders_.folder / "invoice.pdf";
  WriteInvoicePdf(invoice, kInvoiceLines);
  answer_ = FromFilePath(invoice);
  bool asked = false;
  OnNextModal<InvoiceRequisitesDialog>([&asked](InvoiceRequisitesDialog* dialog) {
    asked = true;
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  frame_->Commands().Action(kPayByQrCommand)->trigger();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(frame_->Document().IsModified());
  EXPECT_TRUE(Field("POLU_INN").empty());
}

TEST_F(QrPaymentWindowTest, CtrlVOnTheFormTakesAPaymentStringOrAPictureFromTheClipboard) {
  auto* field = qobject_cast<QLineEdit*>(frame_->GetActiveForm()->findChild<QLineEdit*>());
  ASSERT_NE(field, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "text" : "picture");
    frame_->Document().SetModifiedFlag(false);
    frame_->Document().DoFileNew();
    if (round == 0)
      QApplication::clipboard()->setText(QString::fromStdString(Sample("ofstudio_tanc_peterburg_utf8.txt")));
    else
      QApplication::clipboard()->setImage(QrCodePicture(Sample("ofstudio_tanc_peterburg_koi8r.bin"), 4));
    EXPECT_TRUE(HoldsQrPayment(QApplication::clipboard()->mimeData()));
    field = frame_->GetActiveForm()->findChild<QLineEdit*>();
    // The window is active again once the check's list of the round before is closed.
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    field->setFocus();
    CatchTheCheck();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    ExpectTheExampleOrder();
  }
  // Other text is pasted into the field as before.
  frame_->Document().SetModifiedFlag(false);
  frame_->Document().DoFileNew();
  QApplication::clipboard()->setText(QStringLiteral("315"));
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  field = frame_->GetActiveForm()->findChild<QLineEdit*>();
  field->setFocus();
  field->clear();
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->text(), QStringLiteral("315"));
}

}  // namespace
