#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include "tests/gui/AppTestFolders.h"
#include "vocab/BankDirectory.h"
#include "vocab/BankDirectoryFiles.h"
#include "gui/vocab/BankPane.h"
#include "gui/MainWindow.h"
#include "gui/form/FormView.h"
#include "core/DataPlaces.h"
#include "tests/common/TestText.h"

namespace {

constexpr int kRecipientBik = 1015, kRecipientAccount = 1017, kRecipientBankName = 1016, kPayerName = 1005;

// The window on temporary folders with the real 2026 directory sample imported.
class BankPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto sample = std::filesystem::path(VYR_TEST_DATA_DIR) / "vocab" / "ed807" / "20260417_ED807_first40.xml";
    ASSERT_TRUE(ImportBankDirectoryFile(sample, folders_.places.FolderFor(DataKind::BankDirectories)).imported);
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    ASSERT_TRUE(frame_->ActivateFormById("0401060"));
    form_ = frame_->GetActiveForm();
    pane_ = frame_->Banks();
  }
  void TearDown() override { frame_.reset(); }

  // Ctrl+B in a control of the form.
  void OpenFrom(int control) {
    QWidget* widget = form_->Control(control);
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(widget, Qt::Key_B, Qt::ControlModifier);
    QApplication::processEvents();
  }
  void Search(const char* utf8) { pane_->SearchLine()->setText(QString::fromUtf8(utf8)); }

  AppTestFolders folders_;
  std::unique_ptr<MainWindow> frame_;
  FormView* form_ = nullptr;
  BankPane* pane_ = nullptr;
};

TEST_F(BankPaneTest, CtrlBFromABikFieldFindsTheBankAndEnterFillsIt) {
  OpenFrom(kRecipientBik);
  ASSERT_TRUE(pane_->SearchLine()->hasFocus());
  EXPECT_EQ(frame_->GetFocusedPane(), PaneKind::VocabularyPane);
  EXPECT_EQ(pane_->List()->topLevelItemCount(), 40) << "every bank of the directory in use";
  Search("тульской");
  ASSERT_EQ(pane_->List()->topLevelItemCount(), 1);
  QTest::keyClick(pane_->SearchLine(), Qt::Key_Return);
  EXPECT_EQ(form_->ControlText(kRecipientBik), "017003983");
  EXPECT_EQ(form_->ControlText(kRecipientAccount), "40102810445370000059") << "a treasury office gives its ЕКС";
  EXPECT_EQ(U(form_->ControlText(kRecipientBankName)), "УФК по Тульской области г. Тула");
  EXPECT_EQ(frame_->GetFocusedPane(), PaneKind::FormPane);
}

TEST_F(BankPaneTest, ArrowsInTheSearchLineMoveThroughTheBanksAndTheSecondEksIsShown) {
  OpenFrom(kRecipientBik);
  Search("архангельск");
  ASSERT_EQ(pane_->List()->topLevelItemCount(), 1);
  Search("");
  Search("душанбе");
  ASSERT_EQ(pane_->List()->topLevelItemCount(), 8);
  QTest::keyClick(pane_->SearchLine(), Qt::Key_Down);
  EXPECT_EQ(pane_->List()->indexOfTopLevelItem(pane_->List()->currentItem()), 1);
  EXPECT_TRUE(pane_->SearchLine()->hasFocus());

  Search("011117401");
  auto* note = pane_->findChild<QLabel*>(QStringLiteral("BankNote"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().contains(QStringLiteral("40102810045370000087"))) << qPrintable(note->text());
  QTest::keyClick(pane_->SearchLine(), Qt::Key_Return);
  EXPECT_EQ(form_->ControlText(kRecipientAccount), "40102810045370000016") << "the first of the two";
  EXPECT_TRUE(frame_->statusBar()->currentMessage().contains(QStringLiteral("40102810045370000087")))
      << qPrintable(frame_->statusBar()->currentMessage());
}

TEST_F(BankPaneTest, ABankChosenForAFieldThatIsNoBikChangesNothing) {
  OpenFrom(kPayerName);
  Search("камский");
  ASSERT_EQ(pane_->List()->topLevelItemCount(), 1);
  const std::string before = form_->ControlText(kPayerName);
  QTest::keyClick(pane_->SearchLine(), Qt::Key_Return);
  EXPECT_EQ(form_->ControlText(kPayerName), before);
  EXPECT_TRUE(frame_->statusBar()->currentMessage().contains(QStringLiteral("поле БИК")));
}

}  // namespace
