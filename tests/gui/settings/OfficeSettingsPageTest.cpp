// The office page of the settings sheet: the connection it writes, and what its check says
// against a server the test starts and against a socket where none listens.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "core/IniFile.h"
#include "core/Settings.h"
#include "gui/settings/OfficeSettingsPage.h"
#include "gui/settings/SettingsSheet.h"
#include "office/OfficeJournal.h"
#include "qt/QtText.h"
#include "tests/common/PostgresCluster.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

class OfficeSettingsPageTest : public ::testing::Test {
 protected:
  // The page as the sheet holds it, shown, so that it is confirmed with the sheet.
  OfficeSettingsPage* OpenPage() {
    const std::string title = W("Платежное поручение");
    sheet_ = std::make_unique<SettingsSheet>(FormSettingsCaption(title), title, nullptr, 0, profile_);
    sheet_->show();
    for (int i = 0; i < sheet_->PageCount(); ++i)
      if (auto* page = qobject_cast<OfficeSettingsPage*>(sheet_->Page(i))) {
        sheet_->Tabs()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        return page;
      }
    return nullptr;
  }
  static QLineEdit* Edit(OfficeSettingsPage* page) {
    return qobject_cast<QLineEdit*>(page->Control(OfficeSettingsPage::kConnectionEdit));
  }
  // What the page says after its button is pressed with `conninfo` typed.
  static QString CheckSays(OfficeSettingsPage* page, const std::string& conninfo) {
    Edit(page)->setText(QString::fromStdString(conninfo));
    auto* button = qobject_cast<QPushButton*>(page->Control(OfficeSettingsPage::kCheckButton));
    EXPECT_NE(button, nullptr);
    if (button) button->click();
    const auto* result = qobject_cast<QLabel*>(page->Control(OfficeSettingsPage::kCheckResult));
    return result ? result->text() : QString();
  }

  TemporaryFolder folder_;
  std::filesystem::path file_ = folder_ / "vyr_l.ini";
  ApplicationProfile profile_{file_};
  std::unique_ptr<SettingsSheet> sheet_;
};

TEST_F(OfficeSettingsPageTest, TheConnectionTypedIsWrittenUnderOfficeConnection) {
  OfficeSettingsPage* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(Edit(page), nullptr);
  EXPECT_EQ(Edit(page)->text(), "") << "no connection: the embedded journal only";
  Edit(page)->setText("service=vyr");
  sheet_->OkButton()->click();
  EXPECT_EQ(ReadIniValue(file_, std::string(kOfficeSection), std::string(kOfficeConnectionKey)), "service=vyr");
}

TEST_F(OfficeSettingsPageTest, AConnectionKeptIsShownAgain) {
  ASSERT_TRUE(WriteIniValue(file_, std::string(kOfficeSection), std::string(kOfficeConnectionKey), "host=srv dbname=vyr_office"));
  OfficeSettingsPage* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Edit(page)->text(), "host=srv dbname=vyr_office");
}

TEST_F(OfficeSettingsPageTest, TheCheckAgainstARunningServerSaysItsVersionAndTheLogin) {
  if (const std::string missing = PostgresCluster::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  PostgresCluster cluster;
  OfficeSettingsPage* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const QString said = CheckSays(page, cluster.Connection("postgres"));
  EXPECT_TRUE(said.startsWith("Подключено: PostgreSQL ")) << said.toStdString();
  EXPECT_TRUE(said.endsWith(", вход postgres")) << said.toStdString();
}

TEST_F(OfficeSettingsPageTest, TheCheckAgainstASocketWithNoServerSaysLibpqsReason) {
  OfficeSettingsPage* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const std::filesystem::path socketFolder = folder_ / "no-server";
  std::filesystem::create_directories(socketFolder);
  const QString said = CheckSays(page, "host=" + socketFolder.string() + " port=5999 dbname=vyr_office connect_timeout=5");
  EXPECT_TRUE(said.startsWith("Нет подключения к серверу: ")) << said.toStdString();
  // libpq names the socket it tried.
  EXPECT_TRUE(said.contains(QString::fromStdString(socketFolder.string()))) << said.toStdString();
  EXPECT_TRUE(said.contains(".s.PGSQL.5999")) << said.toStdString();
}

TEST_F(OfficeSettingsPageTest, TheCheckWithNoConnectionSaysTheEmbeddedJournalIsUsed) {
  OfficeSettingsPage* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(CheckSays(page, "  ").contains("только в журнале этого компьютера"));
}

}  // namespace
