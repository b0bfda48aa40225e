// Moving a workstation's journal, counterparties and templates into the office journal.
#include <gtest/gtest.h>

#include <string>

#include "core/Settings.h"
#include "forms/CounterpartyBook.h"
#include "forms/RequisiteCollection.h"
#include "journal/Journal.h"
#include "office/OfficePush.h"
#include "store/DocumentFile.h"
#include "store/TemplateGallery.h"
#include "tests/common/TempFolder.h"
#include "tests/office/OfficeServerTest.h"

namespace {

class OfficePushTest : public OfficeServerTest {
 protected:
  void SetUp() override {
    OfficeServerTest::SetUp();
    if (IsSkipped()) return;
    std::filesystem::create_directories(local_ / "docs");
    std::string error;
    journal_ = Journal::Open(local_ / "journal", &error);
    ASSERT_TRUE(journal_) << U(error);
  }
  // A document saved in the local journal as the window saves it.
  void SaveLocally(const std::string& name, const DocumentContent& content, std::time_t time,
                   JournalAction action = JournalAction::Saved) {
    const std::filesystem::path file = local_ / "docs" / name;
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(file, content.formId, content.fields, &error)) << U(error);
    ASSERT_TRUE(journal_->Record({action, time, file, {}, content}, &error)) << U(error);
  }
  OfficePushOutcome Push(OfficeJournal& office) {
    return PushToOffice(office, {local_ / "journal", local_ / "groups", local_ / "gallery"}, "ws-anna");
  }
  std::string Count(OfficeJournal& office, const std::string& table) {
    return office.Connection().Exec("SELECT count(*) FROM vyr." + table).Value(0, 0);
  }

  TemporaryFolder local_;
  std::unique_ptr<Journal> journal_;
};

TEST_F(OfficePushTest, AWorkstationsJournalBooksAndTemplatesGoInOnceAndChangesFollow) {
  InitOffice();
  const DocumentContent a = PaymentOrder(kOurs, "7");
  SaveLocally("a.kyd", a, 1773500000);
  SaveLocally("a.kyd", a, 1773500060, JournalAction::Printed);
  SaveLocally("b.kyd", PaymentOrder(kOurs, "8"), 1773500100);
  SaveLocally("c.kyd", PaymentOrder(kOther, "9"), 1773500200);  // not anna's organisation
  ApplicationProfile profile(local_ / "vyr_l.ini");
  CounterpartyBook book;
  book.Load(local_ / "groups");
  std::string failure;
  ASSERT_TRUE(book.Store(CollectRequisitesOfForm(kPaymentOrderId, a.fields, profile), failure)) << U(failure);
  TemplateGallery gallery;
  gallery.Load({}, local_ / "gallery");
  ASSERT_TRUE(gallery.Save(W("Аренда"), W("Офис на Тверской"), a.formId, a.fields, failure)) << U(failure);

  auto anna = Connect("anna");
  const OfficePushOutcome first = Push(*anna);
  ASSERT_TRUE(first.completed);
  EXPECT_EQ(first.documents.added, 2u);
  EXPECT_EQ(first.documents.refused, 1u);
  EXPECT_EQ(first.actions.added, 1u) << "the print: each save went in with its document";
  EXPECT_EQ(first.actions.unchanged, 2u);
  EXPECT_EQ(first.actions.refused, 1u);
  EXPECT_EQ(first.counterparties.added, 2u) << "the payer and the recipient";
  EXPECT_EQ(first.templates.added, 1u);
  ASSERT_EQ(first.messages.size(), 1u) << "the refusal said once, for the document and its action";
  EXPECT_NE(U(first.messages[0]).find("5001012345"), std::string::npos) << U(first.messages[0]);
  std::string error;
  const auto rows = anna->Documents(0, 0, &error);
  ASSERT_EQ(rows.size(), 2u) << U(error);
  for (const OfficeJournalRow& row : rows)
    if (row.document.number == "7") EXPECT_EQ(row.document.lastAction, JournalAction::Printed);

  const OfficePushOutcome again = Push(*anna);
  EXPECT_EQ(again.documents.added + again.documents.changed, 0u);
  EXPECT_EQ(again.documents.unchanged, 2u);
  EXPECT_EQ(again.actions.added, 0u);
  EXPECT_EQ(again.actions.unchanged, 3u);
  EXPECT_EQ(again.counterparties.unchanged, 2u);
  EXPECT_EQ(again.templates.unchanged, 1u);
  EXPECT_EQ(Count(*anna, "documents"), "2");
  EXPECT_EQ(Count(*anna, "actions"), "3");

  DocumentContent changed = a;
  changed.fields["SUM_NUMB"] = "99-00";
  SaveLocally("a.kyd", changed, 1773500300);
  const OfficePushOutcome third = Push(*anna);
  EXPECT_EQ(third.documents.changed, 1u);
  EXPECT_EQ(third.actions.added, 0u) << "the new save went in with the document";
  EXPECT_EQ(Count(*anna, "actions"), "4");
  EXPECT_EQ(Count(*anna, "documents"), "2");

  // What anna's workstation brought, boris's offers as he types.
  auto boris = Connect("boris", "ws-boris");
  const auto offered = boris->FindCounterparties(a.formId, false, W("пост"), 10, &error);
  ASSERT_EQ(offered.size(), 1u) << U(error);
  EXPECT_EQ(offered[0].inn, "7702070139");
  EXPECT_EQ(offered[0].account, "40702810900000000001");
  EXPECT_TRUE(boris->FindCounterparties(a.formId, false, W("ромашка"), 10, &error).empty()) << "payers apart";
  EXPECT_EQ(boris->FindCounterparties(a.formId, true, "7707", 10, &error).size(), 1u);
}

}  // namespace
