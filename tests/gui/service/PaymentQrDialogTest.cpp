#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>

#include <cstdlib>
#include <utility>

#include "tests/gui/AppTestFolders.h"
#include "gui/MainWindow.h"
#include "gui/form/FormView.h"
#include "gui/CommandTable.h"
#include "core/FileAccess.h"
#include "gui/MainWindowCommands.h"
#include "tests/common/ModalDialogs.h"
#include "gui/service/PaymentQrDialog.h"
#include "qt/QtText.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

FieldMap Payee() {
  return {{"POLU_NAME", W("АНО \"Танцующий Петербург\"")}, {"POLU_ACC", "40703810990200000032"},
          {"BPOL_NAME", W("ПАО \"БАНК \"САНКТ-ПЕТЕРБУРГ\"")}, {"BPOL_BIC", "044030790"},
          {"BPOL_ACC", "30101810900000000790"}, {"POLU_INN", "7802532605"},
          {"NDS", W("Оплата по счёту 15")}, {"SUM_NUMB", "2250-00"}};
}

QPushButton* ButtonNamed(QDialog& dialog, const char* text) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text().remove(QLatin1Char('&')) == QString::fromUtf8(text)) return button;
  return nullptr;
}

// What zbarimg reads from a picture file, as bytes.
std::string Scanned(const std::filesystem::path& picture, const TemporaryFolder& folder) {
  const auto read = folder / "read.bin";
  const std::string command = "zbarimg --quiet --raw -Sbinary '" + picture.string() + "' > '" + read.string() + "'";
  if (std::system(command.c_str()) != 0) return "<unreadable>";
  std::error_code error;
  std::string bytes = ReadWholeFile(read, error).value_or(std::string());
  if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
  return bytes;
}

TEST(PaymentQrDialog, ShowsCopiesAndSavesTheCodeOfTheDocument) {
  TemporaryFolder folder;
  PaymentQrDialog dialog(Payee());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("QR-код для оплаты"));
  const std::string expected = BuildPaymentQrString(Payee()).bytes;
  EXPECT_EQ(dialog.PaymentString().bytes, expected);
  EXPECT_EQ(dialog.findChild<QPlainTextEdit*>()->toPlainText(), ToQString(expected));
  EXPECT_FALSE(dialog.findChild<QLabel*>()->pixmap().isNull());

  QString asked;
  dialog.SetFileChooser([&](QWidget*, const QString& filter, const QString&) {
    asked = filter;
    return FromFilePath(folder / (filter.contains(QStringLiteral("PNG")) ? "code.png" : "code.svg"));
  });
  ButtonNamed(dialog, "Сохранить PNG...")->click();
  EXPECT_EQ(asked, QStringLiteral("Рисунок PNG (*.png)"));
  EXPECT_EQ(Scanned(folder / "code.png", folder), expected) << "the saved picture reads back as the string";
  ButtonNamed(dialog, "Сохранить SVG...")->click();
  std::error_code error;
  const std::string svg = ReadWholeFile(folder / "code.svg", error).value_or(std::string());
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg"), std::string::npos);

  ButtonNamed(dialog, "Копировать")->click();
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->text(), ToQString(expected));
  EXPECT_TRUE(copied->hasImage());

  // In UTF-8 on request.
  dialog.findChild<QCheckBox*>()->setChecked(true);
  EXPECT_EQ(dialog.PaymentString().bytes.substr(0, 8), "ST00012|");
  ButtonNamed(dialog, "Сохранить PNG...")->click();
  EXPECT_EQ(Scanned(folder / "code.png", folder), BuildPaymentQrString(Payee(), QrCodePage::Utf8).bytes);
}

// The file dialog offers a picture named by the document's number and date.
TEST(PaymentQrDialog, TheSaveDialogOffersTheDocumentsNumberAndDate) {
  FieldMap fields = Payee();
  fields["NDOC"] = "315";
  fields["DOC_DATE"] = "02.01.2027";
  PaymentQrDialog dialog(fields);
  for (const auto& [button, name] : {std::pair("Сохранить PNG...", "QR-315-02.01.2027.png"),
                                     std::pair("Сохранить SVG...", "QR-315-02.01.2027.svg")}) {
    QString offered;
    OnNextModal<QFileDialog>([&offered](QFileDialog* files) {
      if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) offered = edit->text();
      files->reject();
    });
    ButtonNamed(dialog, button)->click();
    EXPECT_EQ(offered.toStdString(), name);
  }
}

TEST(PaymentQrDialog, APictureThatCannotBeWrittenSaysWhyInRussianAndKeepsAnEarlierOne) {
  struct Case {
    const char* what;
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"a vanished folder", "gone/code.png", "файл или папка не найдены"},
      {"a read-only earlier picture", "kept.png", "файл защищен от записи"},
  };
  TemporaryFolder folder;
  WriteBytes(folder / "kept.png", "an earlier picture");
  std::filesystem::permissions(folder / "kept.png", std::filesystem::perms::owner_read);
  PaymentQrDialog dialog(Payee());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialog.SetFileChooser([&](QWidget*, const QString&, const QString&) { return FromFilePath(folder / c.name); });
    QString shown;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
      shown = box->text();
      box->accept();
    });
    ButtonNamed(dialog, "Сохранить PNG...")->click();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Не удалось записать файл"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << shown.toStdString();
  }
  EXPECT_EQ(ReadBytes(folder / "kept.png"), "an earlier picture");
}

TEST(PaymentQrDialog, WithoutThePayeesAccountSaysWhatIsMissingAndOffersNoCode) {
  FieldMap fields = Payee();
  fields["POLU_ACC"] = "";
  PaymentQrDialog dialog(fields);
  const QLabel* picture = dialog.findChild<QLabel*>();
  EXPECT_TRUE(picture->pixmap().isNull());
  EXPECT_TRUE(picture->text().contains(QStringLiteral("Счет получателя"))) << picture->text().toStdString();
  for (const char* text : {"Копировать", "Сохранить PNG...", "Сохранить SVG..."})
    EXPECT_FALSE(ButtonNamed(dialog, text)->isEnabled()) << text;
}

TEST(PaymentQrDialog, OpensFromTheServiceMenuOnTheActiveDocument) {
  AppTestFolders folders;
  MainWindow frame(folders.places, folders.profile, folders.LoadBankDirectory(), folders.ReadSingleTaxPaymentRules());
  frame.show();
  ASSERT_TRUE(frame.ActivateFormById("0401060"));
  FormView* form = frame.GetActiveForm();
  form->SetFieldMap(Payee());
  form->UpdateFields(false);
  std::string shown;
  OnNextModal<PaymentQrDialog>([&shown](PaymentQrDialog* dialog) {
    shown = dialog->PaymentString().bytes;
    dialog->reject();
  });
  frame.Commands().Action(kPaymentQr)->trigger();
  EXPECT_NE(shown.find(W("|PersonalAcc=40703810990200000032|")), std::string::npos) << shown;
  EXPECT_NE(shown.find("|Sum=225000"), std::string::npos);
}

}  // namespace
