// The recent-document list: its order and length, the profile that keeps it, and the
// File menu entries that open its files again.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QTest>

#include <string>
#include <vector>

#include "tests/gui/AppTestFolders.h"
#include "gui/MainWindow.h"
#include "gui/PaymentDocument.h"
#include "gui/CommandTable.h"
#include "gui/form/FormView.h"
#include "store/DocumentFile.h"
#include "gui/MainWindowCommands.h"
#include "tests/common/ModalDialogs.h"
#include "qt/QtText.h"
#include "gui/desktop/RecentDocuments.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

class RecentDocumentsTest : public ::testing::Test {
 protected:
  fs::path File(const std::string& name) const { return folders_.folder / name; }

  fs::path WriteDocument(const std::string& name, const char* formId, const char* number) {
    const fs::path file = File(name);
    EXPECT_TRUE(SaveDocumentFile(file, formId, FieldMap{{"NDOC", number}}, nullptr));
    return file;
  }

  std::string Stored(const char* key) const { return folders_.profile.ReadString("Recent File List", key, "<none>"); }

  static std::vector<QString> Texts(const std::vector<QAction*>& entries) {
    std::vector<QString> texts;
    for (QAction* entry : entries) texts.push_back(entry->iconText());
    return texts;
  }

  AppTestFolders folders_;
};

TEST_F(RecentDocumentsTest, TheNewestComesFirstOnceAndTheOldestFallsOff) {
  struct Case {
    const char* name;
    std::vector<std::string> added;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"in order of use", {"a", "b", "c"}, {"c", "b", "a"}},
      {"a file used again moves up", {"a", "b", "c", "a"}, {"a", "c", "b"}},
      {"four at most", {"a", "b", "c", "d", "e"}, {"e", "d", "c", "b"}},
      {"a dropped file can come back", {"a", "b", "c", "d", "e", "a"}, {"a", "e", "d", "c"}},
      {"one spelling per file", {"a", "sub/../a", "./b"}, {"b", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folders_.ProfileFile());
    RecentDocuments recent(folders_.profile);
    for (const std::string& name : c.added) recent.Add(File(name));
    std::vector<fs::path> expected;
    for (const std::string& name : c.listed) expected.push_back(File(name));
    EXPECT_EQ(recent.Files(), expected);
    EXPECT_EQ(RecentDocuments(folders_.profile).Files(), expected) << "read back from the profile";
  }
}

TEST_F(RecentDocumentsTest, TheProfileKeepsFullUtf8PathsAndEmptiesVacantPlaces) {
  RecentDocuments recent(folders_.profile);
  recent.Add(File("первый.kyd"));
  recent.Add(File("second.kyd"));
  recent.Add(File("third.kyd"));
  EXPECT_EQ(Stored("File1"), File("third.kyd").string());
  EXPECT_EQ(Stored("File3"), File("первый.kyd").string());
  EXPECT_EQ(Stored("File4"), "");
  recent.Remove(File("second.kyd"));
  EXPECT_EQ(Stored("File2"), File("первый.kyd").string());
  EXPECT_EQ(Stored("File3"), "");
  EXPECT_EQ(RecentDocuments(folders_.profile).Files(),
            (std::vector<fs::path>{File("third.kyd"), File("первый.kyd")}));
}

class RecentDocumentsMenuTest : public RecentDocumentsTest {
 protected:
  void SetUp() override {
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    recent_.Attach(*frame_);
    placeholder_ = frame_->Commands().Action(kRecentFilePlaceholder);
    ASSERT_NE(placeholder_, nullptr) << "the File menu has its \"Recent File\" item";
  }

  std::unique_ptr<MainWindow> frame_;
  RecentDocuments recent_{folders_.profile};
  QAction* placeholder_ = nullptr;
};

TEST_F(RecentDocumentsMenuTest, TheMenuShowsTheFilesOrTheDisabledPlaceholder) {
  EXPECT_TRUE(recent_.MenuEntries().empty());
  EXPECT_TRUE(placeholder_->isVisible());
  EXPECT_FALSE(placeholder_->isEnabled());

  const fs::path order = WriteDocument("order & co.kyd", "0401060", "1");
  const fs::path request = WriteDocument("request.kyd", "0401061", "2");
  ASSERT_TRUE(frame_->Document().OnOpenDocument(order));
  ASSERT_TRUE(frame_->Document().OnOpenDocument(request));
  const std::vector<QAction*> entries = recent_.MenuEntries();
  EXPECT_EQ(Texts(entries), (std::vector<QString>{QStringLiteral("1 request.kyd"), QStringLiteral("2 order & co.kyd")}));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1]->statusTip(), FromFilePath(order));
  EXPECT_FALSE(placeholder_->isVisible());

  entries[1]->trigger();
  EXPECT_EQ(frame_->Document().GetPathName(), order);
  EXPECT_EQ(frame_->GetActiveForm()->GetFormId(), "0401060");
  EXPECT_EQ(Texts(recent_.MenuEntries()),
            (std::vector<QString>{QStringLiteral("1 order & co.kyd"), QStringLiteral("2 request.kyd")}));
}

TEST_F(RecentDocumentsMenuTest, AFileThatCannotBeOpenedIsReportedAndLeavesTheList) {
  const fs::path kept = WriteDocument("kept.kyd", "0401060", "1");
  const fs::path gone = WriteDocument("gone.kyd", "0401061", "2");
  recent_.Add(kept);
  recent_.Add(gone);
  fs::remove(gone);
  QString shown;
  OnNextModal<QMessageBox>([&shown](QMessageBox* box) {
    shown = box->text();
    box->accept();
  });
  EXPECT_FALSE(recent_.OpenEntry(0));
  EXPECT_TRUE(shown.contains(QStringLiteral("gone.kyd"))) << shown.toStdString();
  EXPECT_EQ(recent_.Files(), std::vector<fs::path>{kept});
  EXPECT_EQ(Texts(recent_.MenuEntries()), std::vector<QString>{QStringLiteral("1 kept.kyd")});
  EXPECT_EQ(RecentDocuments(folders_.profile).Files(), std::vector<fs::path>{kept});
}

TEST_F(RecentDocumentsMenuTest, AModifiedDocumentIsOfferedForSavingFirst) {
  const fs::path other = WriteDocument("other.kyd", "0401060", "5");
  recent_.Add(other);
  frame_->Document().SetModifiedFlag(true);
  OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
  EXPECT_FALSE(recent_.OpenEntry(0));
  EXPECT_TRUE(frame_->Document().GetPathName().empty()) << "cancelled: nothing opened";
  EXPECT_EQ(recent_.Files(), std::vector<fs::path>{other}) << "and the file stays listed";

  OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); });
  EXPECT_TRUE(recent_.OpenEntry(0));
  EXPECT_EQ(frame_->Document().GetPathName(), other);
}

}  // namespace
