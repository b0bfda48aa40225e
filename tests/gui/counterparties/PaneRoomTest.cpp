// The counterparties pane beside the form, on a screen of 1600×1000 as a user's: it opens
// wide enough for its INNs, accounts and a name of ordinary length, and the window makes
// room for it so that the form still fits beside it without scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "gui/MainWindow.h"
#include "gui/PaymentDocument.h"
#include "gui/counterparties/CounterpartyPane.h"
#include "gui/form/FormPage.h"
#include "gui/form/FormView.h"
#include "forms/FormZoom.h"
#include "store/DocumentFile.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"
#include "tests/common/WaitFor.h"
#include "tests/gui/AppTestFolders.h"

namespace {

std::filesystem::path SampleOrder() {
  return std::filesystem::path(VYR_TEST_DATA_DIR) / ".." / "resources" / "samples" / "payment-order.kyd";
}

TEST(PaneRoom, TheCounterpartiesPaneShowsItsRowsAndTheFormStillFitsBesideIt) {
  ASSERT_GE(QGuiApplication::primaryScreen()->availableGeometry().width(), 1600) << "the test's wide screen";
  AppTestFolders folders;
  auto frame = std::make_unique<MainWindow>(folders.places, folders.profile, folders.LoadBankDirectory(),
                                            folders.ReadSingleTaxPaymentRules());
  // A first start's window, with the vocabulary pane beside the form.
  frame->setGeometry(300, 150, 845, 664);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  auto content = LoadDocumentFile(SampleOrder(), nullptr);
  ASSERT_TRUE(content.has_value());
  content->fields["POLU_NAME"] = W("ООО \"Уральские самоцветы\"");
  const auto file = folders.folder / "order.kyd";
  ASSERT_TRUE(SaveDocumentFile(file, content->formId, content->fields, nullptr));
  ASSERT_TRUE(frame->ActivateFormById("0401060"));
  ASSERT_TRUE(frame->Document().OnOpenDocument(file));
  ASSERT_TRUE(frame->Document().OnSaveDocument(file));  // keeps the recipient

  FormPage* page = nullptr;
  for (QWidget* above = frame->GetActiveForm(); above && !page; above = above->parentWidget())
    page = qobject_cast<FormPage*>(above);
  ASSERT_NE(page, nullptr);
  const int widthBefore = frame->width();
  CounterpartyPane* pane = frame->Counterparties();
  pane->ShowAndSearch();
  QTreeWidget* list = pane->List();
  ASSERT_TRUE(WaitFor([&] { return frame->width() > widthBefore; })) << "the window makes room";
  QTest::qWait(50);
  QTreeWidgetItem* recipient = nullptr;
  for (int row = 0; row < list->topLevelItemCount(); ++row)
    if (list->topLevelItem(row)->text(0) == QStringLiteral("ООО \"Уральские самоцветы\"")) recipient = list->topLevelItem(row);
  ASSERT_NE(recipient, nullptr);
  const QFontMetrics metrics = list->fontMetrics();
  for (int column = 0; column < 3; ++column)
    EXPECT_GE(list->columnWidth(column), metrics.horizontalAdvance(recipient->text(column)))
        << "column " << column << " shows " << recipient->text(column).toStdString() << " whole";
  EXPECT_LE(list->header()->length(), list->viewport()->width()) << "no column out of sight";

  // The form whole beside the panes, at a zoom it may take, and the window on the screen.
  EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(page->verticalScrollBar()->isVisible());
  EXPECT_TRUE(page->viewport()->rect().contains(page->Form()->geometry()));
  EXPECT_GE(page->Form()->Zoom(), kSmallestFormZoom - 1e-9);
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(frame->frameGeometry()));
  frame->Document().SetModifiedFlag(false);
}

}  // namespace

// The offscreen platform with the wide screen of the test (run alone or by ctest).
int main(int argc, char** argv) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + VYR_WIDE_SCREEN_CONFIG);
  TemporaryFolder config;
  ScopedEnvironment configHome("XDG_CONFIG_HOME", config.Path().string());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
