// «Файл → Выгрузить в банк...» and «Файл → Загрузить из банка...» in the window.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/journal/DocumentJournal.h"

#include <QAction>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <vector>

#include "tests/gui/AppTestFolders.h"
#include "exchange/BankExchange.h"
#include "gui/MainWindow.h"
#include "gui/PaymentDocument.h"
#include "gui/widgets/WarningDialog.h"
#include "gui/form/FormView.h"
#include "gui/CommandTable.h"
#include "core/Clock.h"
#include "tests/common/FixedClock.h"
#include "tests/common/CurrentDocuments.h"
#include "store/DocumentFile.h"
#include "gui/exchange/ExchangeCommands.h"
#include "gui/MainWindowCommands.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExportCommand = kExportToBankCommand;
constexpr int kImportCommand = kImportFromBankCommand;

class ExchangeWindowTest : public ::testing::Test {
 protected:
  const FixedClock clock_{2, 1, 2027};  // the documents' "today" whenever the test runs

  void SetUp() override {
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    SetExchangeFileChooser([this](QWidget*, ExchangeQuestion question) {
      asked_.push_back(question);
      return answers_.empty() ? QString() : answers_.takeFirst();
    });
  }
  void TearDown() override {
    SetExchangeFileChooser({});
    frame_->Document().SetModifiedFlag(false);
  }

  // A payment order that passes today's checks, opened in the window with the changes given.
  void OpenOrder(const FieldMap& changes) {
    FieldMap fields = CorrectPaymentOrderFields();
    for (const auto& [code, value] : changes) fields[code] = value;
    const fs::path file = folder_ / "order.kyd";
    ASSERT_TRUE(SaveDocumentFile(file, "0401060", fields, nullptr));
    ASSERT_TRUE(frame_->Document().OnOpenDocument(file));
  }

  void Trigger(int command) { frame_->Commands().Action(command)->trigger(); }

  AppTestFolders folders_;
  const TemporaryFolder& folder_ = folders_.folder;
  std::unique_ptr<MainWindow> frame_;
  QStringList answers_;
  std::vector<ExchangeQuestion> asked_;
};

TEST_F(ExchangeWindowTest, AFaultyDocumentIsListedAndNoFileIsAskedFor) {
  OpenOrder({{"SUM_TEXT", ""}, {"NDS", std::string(211, 'x')}});
  answers_ << QString::fromStdString((folder_ / "1c_to_kl.txt").string());
  QString shown;
  OnNextModal<WarningDialog>([&](WarningDialog* dialog) {
    shown = dialog->findChild<QPlainTextEdit*>()->toPlainText();
    dialog->reject();
  });
  Trigger(kExportCommand);
  EXPECT_TRUE(shown.contains(QStringLiteral("Отсутствует сумма платежа прописью"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Назначение платежа длиннее 210 знаков (211)"))) << shown.toStdString();
  EXPECT_TRUE(asked_.empty());
  EXPECT_FALSE(fs::exists(folder_ / "1c_to_kl.txt"));
}

TEST_F(ExchangeWindowTest, ACorrectDocumentGoesIntoTheChosenFile) {
  OpenOrder({});
  const fs::path file = folder_ / "1c_to_kl.txt";
  answers_ << QString::fromStdString(file.string());
  Trigger(kExportCommand);
  ASSERT_EQ(asked_, std::vector<ExchangeQuestion>{ExchangeQuestion::ExportFile});
  const ExchangeReadResult read = ReadExchangeText(ReadBytes(file));
  ASSERT_EQ(read.documents.size(), 1u);
  EXPECT_EQ(FieldValue(read.documents[0].document.fields, "NDOC"), "315");
  EXPECT_TRUE(frame_->statusBar()->currentMessage().contains(QStringLiteral("1c_to_kl.txt")));
  // The export is in the journal at once, as an action of the opened document.
  ASSERT_NE(frame_->JournalOfDocuments().Index(), nullptr);
  const auto actions = frame_->JournalOfDocuments().Index()->Actions();
  ASSERT_FALSE(actions.empty());
  EXPECT_EQ(actions.back().action, JournalAction::Exported);
  EXPECT_EQ(actions.back().document, frame_->Document().GetPathName());
}

// Warnings keep no document from the bank: they are listed, and «Продолжить» writes the file,
// «Отменить» asks for none.
TEST_F(ExchangeWindowTest, WarningsAreListedAndTheDocumentGoesOnlyAfterContinue) {
  OpenOrder({{"CODE", W("424330352486400000000ЛС12")}});
  const fs::path file = folder_ / "1c_to_kl.txt";
  answers_ << QString::fromStdString(file.string());
  QString shown;
  OnNextModal<WarningDialog>([&](WarningDialog* dialog) {
    shown = dialog->findChild<QPlainTextEdit*>()->toPlainText();
    dialog->reject();
  });
  Trigger(kExportCommand);
  EXPECT_EQ(shown, QStringLiteral("Замечание: УИН в поле Код содержит буквы: 424330352486400000000ЛС12 "
                                  "(часть банков не принимает)\n"));
  EXPECT_TRUE(asked_.empty());

  OnNextModal<WarningDialog>([&](WarningDialog* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("Продолжить")) button->click();
  });
  Trigger(kExportCommand);
  ASSERT_EQ(asked_, std::vector<ExchangeQuestion>{ExchangeQuestion::ExportFile});
  const ExchangeReadResult read = ReadExchangeText(ReadBytes(file));
  ASSERT_EQ(read.documents.size(), 1u);
  EXPECT_EQ(FieldValue(read.documents[0].document.fields, "CODE"), W("424330352486400000000ЛС12"));
}

TEST_F(ExchangeWindowTest, ABankFileComesInAsDocumentsThatOpenInTheWindow) {
  const fs::path sample = fs::path(VYR_TEST_DATA_DIR) / "exchange" / "samples" / "dronm-clbnk_kl_to_1c.txt";
  const fs::path target = folder_ / "from-bank";
  answers_ << QString::fromStdString(sample.string()) << QString::fromStdString(target.string());
  QString text, informative;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    informative = box->informativeText();
    box->accept();
  });
  Trigger(kImportCommand);
  EXPECT_EQ(asked_, (std::vector<ExchangeQuestion>{ExchangeQuestion::ImportFile, ExchangeQuestion::ImportFolder}));
  EXPECT_TRUE(text.contains(QStringLiteral("Загружено: 2 документа"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("0401060-1-09.01.2024.kyd"))) << text.toStdString();
  EXPECT_TRUE(informative.contains(QStringLiteral("строка 20: раздел «Банковский ордер» пропущен")));
  // Each imported document is in the journal at once.
  ASSERT_NE(frame_->JournalOfDocuments().Index(), nullptr);
  std::vector<fs::path> imported;
  for (const JournalActionRow& action : frame_->JournalOfDocuments().Index()->Actions())
    if (action.action == JournalAction::Imported) imported.push_back(action.document);
  EXPECT_EQ(imported.size(), 2u);
  EXPECT_NE(std::find(imported.begin(), imported.end(), target / "0401060-2-10.01.2024.kyd"), imported.end());
  ASSERT_TRUE(frame_->Document().OnOpenDocument(target / "0401060-2-10.01.2024.kyd"));
  EXPECT_EQ(frame_->GetActiveForm()->GetFormId(), "0401060");
  EXPECT_EQ(frame_->GetActiveForm()->ControlText(1000), "2");
  EXPECT_EQ(frame_->GetActiveForm()->ControlText(1008), "150000");
}

TEST_F(ExchangeWindowTest, CancellingTheFileDialogDoesNothing) {
  Trigger(kImportCommand);
  EXPECT_EQ(asked_, std::vector<ExchangeQuestion>{ExchangeQuestion::ImportFile});
  OpenOrder({});
  Trigger(kExportCommand);
  EXPECT_EQ(asked_.size(), 2u);
}

}  // namespace
